#!/bin/bash
# errno-names.sh CC OUT: the error numbers and names that the C library of CC's
# machine defines in <errno.h>, one "NUMBER NAME" line each, by number.
set -euo pipefail
"$1" -dM -E -x c -include errno.h /dev/null |
    awk '$1 == "#define" && $2 ~ /^E[A-Z0-9]+$/ && $3 ~ /^[0-9]+$/ {print $3, $2}' |
    sort -k1,1n -k2,2 >"$2.tmp"
mv "$2.tmp" "$2"
