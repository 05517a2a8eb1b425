#!/bin/bash
# The README's first command: ./orvane on a tree that is not built yet builds the library and
# the jar (without the test packages) in a directory of its own, says so on standard error, and
# then runs the tool; the documented build in build/ (scripts/test.sh's) afterwards sees every
# test.
# Environment besides that of check-lib.sh's tool runs: CMAKE and CTEST.
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
start_checks

# A copy of the sources without any build, as a fresh clone has them.
src=$tmp/src
mkdir "$src"
tar -C "$ORVANE_SOURCE" --exclude='./build*' --exclude=./.git --exclude=./bench/out -cf - . \
    | tar -C "$src" -xf -
first_use() {
    launcher "$src/orvane" stat /etc/passwd
}
block=$(stat_block /etc/passwd "$(stat -c %A /etc/passwd | cut -c2-)" "$(mode_of /etc/passwd)" \
    "$(stat -c %U /etc/passwd)" "$(stat -c %G /etc/passwd)")

first_use
expect 0 "$block" "orvane: first use: building the library and orvane.jar into $src/build-tool ...
orvane: built; the build log is $src/build-tool/orvane-build.log"
grep -qx 'BUILD_TESTING:BOOL=OFF' "$src/build-tool/CMakeCache.txt" \
    || fail "the first build configured the tests"
[ ! -e "$src/build" ] || fail "the first build made build/"
# This machine's library alone, whatever cross compilers are installed: no other machine's
# build directory (cmake/targets.list's first column) and no other library in the jar.
while read -r folder _; do
    case $folder in '#'* | '' | "$(uname -m)") continue ;; esac
    [ ! -e "$src/build-tool/$folder" ] || fail "the first build cross built $folder"
done <"$src/cmake/targets.list"
checked "$ORVANE_JAVA_HOME/bin/jar" tf "$src/build-tool/orvane.jar"
[ "$(grep -c 'libOrvane\.so' <<<"$out")" = 1 ] || fail "the first build's jar carries more than one library"

first_use
expect 0 "$block" ""

# The documented build configures build/ afresh, with the tests.
checked env JAVA_HOME="$ORVANE_JAVA_HOME" "$CMAKE" -S "$src" -B "$src/build"
[ "$status" = 0 ] || fail "configuring build/ after the first use failed"
checked "$CTEST" --test-dir "$src/build" -N
expect_in "Test #" out
expect_in " tool_first_use" out
expect_in " attributes_nobody" out

finish
