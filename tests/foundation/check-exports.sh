#!/bin/bash
# check-exports.sh LIBRARY MAP [HEADER...]: the defined dynamic symbols of LIBRARY
# are exactly the names the version script MAP makes global, the SONAME is
# libOrvane.so.1, and it needs no library beyond the C library. With HEADERs,
# the natives' headers javac generated, every native they declare is among them
# (a native method added in Java without its C++ side fails here, not at the
# first call).
set -eu
lib=$1 map=$2
shift 2
expected=$(sed -n '/global:/,/local:/p' "$map" | grep -oE '^[[:space:]]*[A-Za-z_][A-Za-z0-9_]*;' |
    tr -d ' ;' | sort)
actual=$(nm -D --defined-only "$lib" | awk '{print $3}' | sed 's/@.*//' | sort)
if [ "$expected" != "$actual" ]; then
    echo "dynamic symbols differ from $map (< expected, > actual):"
    diff <(echo "$expected") <(echo "$actual") || true
    exit 1
fi
for header in "$@"; do
    missing=$(grep -oE 'Java_[A-Za-z0-9_]+' "$header" | sort -u | comm -23 - <(echo "$actual"))
    [ -z "$missing" ] || { echo "natives declared in $header but not exported: $missing"; exit 1; }
done
soname=$(readelf -d "$lib" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[ "$soname" = libOrvane.so.1 ] || { echo "SONAME is '$soname'"; exit 1; }
# Nothing beyond the C library (POSIX threads are part of it), unless a
# sanitizer runtime was linked in on purpose.
needed=$(readelf -d "$lib" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | grep -v -e '^libc\.so' -e 'asan' -e 'ubsan' || true)
[ -z "$needed" ] || { echo "needs more than the C library: $needed"; exit 1; }
echo "$(echo "$actual" | wc -l) exported symbols, as listed; needs only the C library"
