#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and
# the machine lacks. Needs root when anything is missing.
set -euo pipefail

packages=(
    g++ cmake make binutils          # the library
    openjdk-17-jdk-headless          # javac, jar and libjvm for the tests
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
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" != 0 ]; then
    echo "these Debian packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
