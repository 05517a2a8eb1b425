#!/bin/bash
# The README's first command: ./orvane on a tree that is not built yet builds the library and
# the jar (without the test packages), says so on standard error, and then runs the tool.
. "$(dirname "$0")/tool-lib.sh"

build=$tmp/build
# The build asks the JDK's java for its version, and that answer must reach CMake.
java_stderr_merged=1
first_use() {
    launcher env ORVANE_BUILD_DIR="$build" "$ORVANE_SOURCE/orvane" stat /etc/passwd
}
block=$(stat_block /etc/passwd "$(stat -c %A /etc/passwd | cut -c2-)" "$(mode_of /etc/passwd)" \
    "$(stat -c %U /etc/passwd)" "$(stat -c %G /etc/passwd)")

first_use
expect 0 "$block" "orvane: first use: building the library and orvane.jar into $build ...
orvane: built; the build log is $build/orvane-build.log"
grep -qx 'BUILD_TESTING:BOOL=OFF' "$build/CMakeCache.txt" || fail "the first build configured the tests"

first_use
expect 0 "$block" ""

finish
