#!/bin/bash
# check-debug-split.sh JAR DIR...: for each build tree DIR of a machine, the jar's
# library for it is the stripped copy DIR/stripped/libOrvane.so.1, which has no
# debug sections and names its debug file by .gnu_debuglink; that file,
# DIR/libOrvane.so.1.debug, holds the debug sections under the same build id,
# and so does its copy under DIR/debug/.build-id/.
set -u
jar=$1
shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() { echo "FAILED: $*"; status=1; }
build_id() { readelf -n "$1" | awk '/Build ID:/ {print $3}'; }

unzip -q -d "$tmp" "$jar" 'com/tarn/io/file/native/*' || fail "no native folder in $jar"
for dir in "$@"; do
    stripped=$dir/stripped/libOrvane.so.1 debug=$dir/libOrvane.so.1.debug
    id=$(build_id "$dir/libOrvane.so.1")
    [ -n "$id" ] || { fail "$dir/libOrvane.so.1 has no build id"; continue; }
    readelf -S "$stripped" | grep -q '\.debug_' && fail "$stripped keeps debug sections"
    readelf -p .gnu_debuglink "$stripped" 2>/dev/null | grep -q '\]  *libOrvane\.so\.1\.debug$' ||
        fail "$stripped does not name libOrvane.so.1.debug"
    readelf -S "$debug" | grep -q '\.debug_info' || fail "$debug has no .debug_info"
    [ "$(build_id "$stripped")" = "$id" ] && [ "$(build_id "$debug")" = "$id" ] ||
        fail "$stripped or $debug does not carry build id $id"
    cmp -s "$debug" "$dir/debug/.build-id/${id:0:2}/${id:2}.debug" || fail "no $dir/debug/.build-id copy"
    found=0
    for entry in "$tmp"/com/tarn/io/file/native/*/libOrvane.so; do
        cmp -s "$entry" "$stripped" && found=1
    done
    [ $found = 1 ] || fail "the jar does not carry $stripped"
    echo "$(basename "$dir"): stripped $(stat -c %s "$stripped") bytes, debug $(stat -c %s "$debug") bytes, build id $id"
done
count=$(ls "$tmp"/com/tarn/io/file/native | wc -l)
[ "$count" = $# ] || fail "the jar carries $count libraries, the build made $#"
exit $status
