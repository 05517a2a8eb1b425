#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and
# the machine lacks. Needs root when anything is missing.
set -euo pipefail

native=$(dpkg --print-architecture)
packages=(
    g++ cmake make binutils          # the library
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
)
# On x86_64 the jar carries an aarch64 library too: its cross compiler, qemu, and the arm64
# packages (Debian multiarch) for its runs: the arm64 JDK, musl's aarch64 C library.
arm64=()
if [ "$native" = amd64 ]; then
    packages+=(crossbuild-essential-arm64 qemu-user-static)
    arm64=(openjdk-17-jdk-headless:arm64 musl:arm64 musl-dev:arm64)
fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
missing=()
for p in "${packages[@]}" "${arm64[@]}"; do
    installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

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
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
