#!/bin/bash
# Two clean builds of the jars and the pom from the same commit give the same bytes, every
# library the jar carries included. The first builds the source tree where it is and takes its
# time from the last commit; the second builds a copy of the sources at another path (of
# another length, with no git history) and is told the same time by SOURCE_DATE_EPOCH, and runs
# with another umask, time zone and locale, in a build directory of another length. Then a jar
# made anew with another SOURCE_DATE_EPOCH must differ, so the time really is the one given.
#
# The two builds are two tests, which may run at the same time, and the comparison a third:
#   reproducible_test.sh first|second|compare
# Environment: CMAKE, ORVANE_SOURCE, ORVANE_VERSION, CC, CXX, ORVANE_BUILD_TYPE, ORVANE_SANITIZE,
# ORVANE_CROSS, ORVANE_AARCH64 (the machines the jar carries, as in the suite's build), WORK (a
# directory of the build tree the three share; the comparison removes it), ORVANE_JOBS (build
# jobs of each, default 2).
set -euo pipefail
step=${1:?usage: reproducible_test.sh first|second|compare}
if ! epoch=$(git -C "$ORVANE_SOURCE" log -1 --format=%ct 2>/dev/null); then
    echo "the sources are no git work tree: skipped"
    exit 77
fi
jobs=${ORVANE_JOBS:-2}
first=$WORK/a
second=$WORK/the-second-build

# build SOURCE DIR: configures and builds the Maven artifacts alone in DIR.
build() {
    rm -rf "$2"
    "$CMAKE" -S "$1" -B "$2" -DBUILD_TESTING=OFF -DORVANE_BUILD_BENCH=OFF \
        -DCMAKE_BUILD_TYPE="$ORVANE_BUILD_TYPE" -DORVANE_SANITIZE="$ORVANE_SANITIZE" \
        -DORVANE_CROSS="$ORVANE_CROSS" -DORVANE_AARCH64="$ORVANE_AARCH64" \
        -DCMAKE_C_COMPILER="$CC" -DCMAKE_CXX_COMPILER="$CXX" >"$2.log" 2>&1 &&
        "$CMAKE" --build "$2" --parallel "$jobs" --target orvane_maven_artifacts >>"$2.log" 2>&1 ||
        { cat "$2.log" >&2; echo "FAILED: the build in $2" >&2; exit 1; }
}

start=$(date +%s)
case $step in
    first)
        mkdir -p "$WORK"
        (unset SOURCE_DATE_EPOCH; umask 022; TZ=UTC LC_ALL=C build "$ORVANE_SOURCE" "$first")
        echo "the first clean build: $(($(date +%s) - start)) s"
        exit 0
        ;;
    second)
        # The files of the work tree that git does not ignore: what the first build reads.
        copy=$WORK/sources-moved-elsewhere/orvane
        rm -rf "$copy"
        mkdir -p "$copy"
        cd "$ORVANE_SOURCE"
        git ls-files -z --cached --others --exclude-standard |
            while IFS= read -r -d '' f; do [ ! -e "$f" ] || printf '%s\0' "$f"; done |
            tar -cf - --null -T - | tar -C "$copy" -xf -
        cd - >/dev/null
        (export SOURCE_DATE_EPOCH=$epoch; umask 077; TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 \
            build "$copy" "$second")
        echo "the second clean build, from $copy: $(($(date +%s) - start)) s"
        exit 0
        ;;
    compare) ;;
    *) echo "usage: reproducible_test.sh first|second|compare" >&2; exit 2 ;;
esac

failures=0
base=orvane-$ORVANE_VERSION
for f in "$base.jar" "$base-sources.jar" "$base-javadoc.jar" "$base.pom"; do
    if cmp "$first/maven/$f" "$second/maven/$f"; then
        echo "same bytes: $f"
    else
        echo "FAILED: $f differs between the two builds" >&2
        failures=$((failures + 1))
    fi
done
# Each library the jar carries, by itself, so that a difference names its machine.
libraries=0
for lib in "$first"/stripped/libOrvane.so.1 "$first"/*/stripped/libOrvane.so.1; do
    [ -f "$lib" ] || continue
    libraries=$((libraries + 1))
    cmp -s "$lib" "$second/${lib#"$first"/}" ||
        { echo "FAILED: ${lib#"$first"/} differs between the two builds" >&2
          failures=$((failures + 1)); }
done
echo "libraries compared: $libraries"
cmp -s "$first/orvane.jar" "$first/maven/$base.jar" ||
    { echo "FAILED: orvane.jar is not $base.jar" >&2; failures=$((failures + 1)); }

rm "$first/maven/$base-sources.jar"
SOURCE_DATE_EPOCH=$((epoch - 86400)) "$CMAKE" --build "$first" --target orvane_maven_artifacts \
    >>"$first.log" 2>&1
if cmp -s "$first/maven/$base-sources.jar" "$second/maven/$base-sources.jar"; then
    echo "FAILED: another SOURCE_DATE_EPOCH gave the same sources jar" >&2
    failures=$((failures + 1))
fi
[ "$failures" = 0 ] || exit 1
rm -rf "$WORK"
