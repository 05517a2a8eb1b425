#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and
# the machine lacks. Needs root when anything is missing.
set -euo pipefail

native=$(dpkg --print-architecture)
packages=(
    g++ cmake make binutils          # the library
    ninja-build                      # the Ninja generator's build (tests/optional)
    "openjdk-17-jdk-headless:$native" # javac, jar and libjvm for the tests
    googletest libgtest-dev          # native tests
    junit5                           # Java tests
    locales                          # localedef and the locale sources
    util-linux                       # setpriv, unshare
    pkgconf                          # the installed orvane.pc in use
    strace                           # system-call fault injection
    clang libclang-rt-14-dev         # sanitizers and fuzzing
    libbenchmark-dev                 # the system-call floor of the benchmarks
    libjnr-posix-java                # the second peer of the benchmarks
    git                              # the commit time the jars carry
    maven maven-debian-helper junit4 # the Maven consumer test, offline from /usr/share/maven-repo
    libmaven-resources-plugin-java libmaven-compiler-plugin-java
    libsurefire-java libmaven-jar-plugin-java
    musl-tools "musl:$native"        # musl-gcc and musl's libc.so: the library under musl
    clang-format-19 shellcheck       # the style checks (scripts/format.sh, tests/style/)
    acl attr libcap2-bin e2fsprogs   # getfacl, getfattr, getcap, lsattr: the metadata oracles
    checkstyle                       # the Java style check (tests/style/checkstyle.xml)
)
# On x86_64 the jar carries a library for every machine of cmake/targets.list: their cross
# compilers, qemu, and for aarch64 the arm64 packages (Debian multiarch) of the full suites'
# runs there: the arm64 JDK and musl's aarch64 C library. The other machines' JVMs are
# unpacked under the build tree (below), not installed.
arm64=()
if [ "$native" = amd64 ]; then
    while read -r folder _ _ compiler _; do
        [ "$folder" = x86_64 ] || packages+=("$compiler")
    done < <(grep -E '^[a-z0-9_]+ ' "$(dirname "$0")/../cmake/targets.list")
    packages+=(qemu-user-static)
    arm64=(openjdk-17-jdk-headless:arm64 musl:arm64 musl-dev:arm64)
fi
# The JVMs of the machines whose JVM is a private root, for the build tree the README uses
# (ORVANE_SYSROOTS names another); no root needed.
sysroots() {
    [ "$native" = amd64 ] || return 0
    "$(dirname "$0")/jvm-sysroots.sh" "${ORVANE_SYSROOTS:-$(dirname "$0")/../build/sysroots}"
}

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
missing=()
for p in "${packages[@]}" "${arm64[@]}"; do
    installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && { sysroots; exit 0; }

echo "Installing: ${missing[*]}"
if [ "$(id -u)" != 0 ]; then
    echo "these Debian packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if [ ${#arm64[@]} -gt 0 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
    dpkg --add-architecture arm64
fi
# The two JDKs must be of the same Debian version: install (or upgrade) them together.
if ! installed openjdk-17-jdk-headless:arm64 && [ ${#arm64[@]} -gt 0 ]; then
    missing+=("openjdk-17-jdk-headless:$native")
fi
apt-get -o DPkg::Lock::Timeout=600 update -q
apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
sysroots
