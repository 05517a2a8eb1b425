#!/bin/bash
# Two clean builds of the jars and the pom from the same commit give the same bytes. The first
# takes its time from the last commit; the second is told the same time by SOURCE_DATE_EPOCH and
# runs with another umask, time zone and locale, in a build directory of another length. Then a
# jar made anew with another SOURCE_DATE_EPOCH must differ, so the time really is the one given.
#
# Environment: CMAKE, ORVANE_SOURCE, ORVANE_VERSION, CC, CXX, ORVANE_BUILD_TYPE, ORVANE_SANITIZE.
set -euo pipefail
if ! epoch=$(git -C "$ORVANE_SOURCE" log -1 --format=%ct 2>/dev/null); then
    echo "the sources are no git work tree: skipped"
    exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
jobs=$(nproc)
[ "$jobs" -le 4 ] || jobs=4

# build DIR: configures and builds the Maven artifacts alone in DIR.
build() {
    "$CMAKE" -S "$ORVANE_SOURCE" -B "$1" -DBUILD_TESTING=OFF -DORVANE_BUILD_BENCH=OFF \
        -DCMAKE_BUILD_TYPE="$ORVANE_BUILD_TYPE" -DORVANE_SANITIZE="$ORVANE_SANITIZE" \
        -DCMAKE_C_COMPILER="$CC" -DCMAKE_CXX_COMPILER="$CXX" >"$1.log" 2>&1 &&
        "$CMAKE" --build "$1" --parallel "$jobs" --target orvane_maven_artifacts >>"$1.log" 2>&1 ||
        { cat "$1.log" >&2; echo "FAILED: the build in $1" >&2; exit 1; }
}

start=$(date +%s)
(unset SOURCE_DATE_EPOCH; umask 022; TZ=UTC LC_ALL=C build "$tmp/a")
(export SOURCE_DATE_EPOCH=$epoch; umask 077; TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 \
    build "$tmp/the-second-build")
echo "two clean builds: $(($(date +%s) - start)) s"

failures=0
base=orvane-$ORVANE_VERSION
for f in "$base.jar" "$base-sources.jar" "$base-javadoc.jar" "$base.pom"; do
    if cmp "$tmp/a/maven/$f" "$tmp/the-second-build/maven/$f"; then
        echo "same bytes: $f"
    else
        echo "FAILED: $f differs between the two builds" >&2
        failures=$((failures + 1))
    fi
done
cmp -s "$tmp/a/orvane.jar" "$tmp/a/maven/$base.jar" ||
    { echo "FAILED: orvane.jar is not $base.jar" >&2; failures=$((failures + 1)); }

rm "$tmp/a/maven/$base-sources.jar"
SOURCE_DATE_EPOCH=$((epoch - 86400)) "$CMAKE" --build "$tmp/a" --target orvane_maven_artifacts \
    >>"$tmp/a.log" 2>&1
if cmp -s "$tmp/a/maven/$base-sources.jar" "$tmp/the-second-build/maven/$base-sources.jar"; then
    echo "FAILED: another SOURCE_DATE_EPOCH gave the same sources jar" >&2
    failures=$((failures + 1))
fi
[ "$failures" = 0 ]
