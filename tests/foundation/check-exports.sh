#!/bin/bash
# check-exports.sh LIBRARY MAP: the defined dynamic symbols of LIBRARY are
# exactly the names the version script MAP makes global, and the SONAME is
# libOrvane.so.1.
set -eu
lib=$1 map=$2
expected=$(sed -n '/global:/,/local:/p' "$map" | grep -oE '^[[:space:]]*[A-Za-z_][A-Za-z0-9_]*;' |
    tr -d ' ;' | sort)
actual=$(nm -D --defined-only "$lib" | awk '{print $3}' | sed 's/@.*//' | sort)
if [ "$expected" != "$actual" ]; then
    echo "dynamic symbols differ from $map (< expected, > actual):"
    diff <(echo "$expected") <(echo "$actual") || true
    exit 1
fi
soname=$(readelf -d "$lib" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[ "$soname" = libOrvane.so.1 ] || { echo "SONAME is '$soname'"; exit 1; }
echo "$(echo "$actual" | wc -l) exported symbols, as listed"
