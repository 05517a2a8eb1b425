#!/bin/bash
# check-baseline.sh LIBRARY NEWEST_GLIBC MUSL_LIBC: the library's undefined
# dynamic symbols ask for no glibc version newer than NEWEST_GLIBC (for example
# 2.17), and each of them that must be found (every one not weak) is defined
# by musl's C library MUSL_LIBC (its libc.so, which is also its dynamic loader).
# MUSL_LIBC "-": a machine without musl, whose glibc baseline alone is checked.
set -eu
lib=$1 newest=$2 musl=$3
[ "$musl" = - ] || [ -f "$musl" ] || { echo "no musl C library at $musl (Debian: musl)"; exit 77; }

undefined=$(nm -D --undefined-only "$lib")
versions=$(grep -oE '@GLIBC_[0-9.]+' <<<"$undefined" | sed 's/@GLIBC_//' | sort -uV)
needed=$(tail -n 1 <<<"$versions")
[ -n "$needed" ] || { echo "no GLIBC_ version found in $lib"; exit 1; }
if [ "$(printf '%s\n%s\n' "$needed" "$newest" | sort -V | tail -n 1)" != "$newest" ]; then
    echo "$lib needs GLIBC_$needed, newer than GLIBC_$newest, for:"
    grep -E "@GLIBC_$needed\$" <<<"$undefined"
    exit 1
fi

if [ "$musl" = - ]; then
    echo "$lib: newest glibc version needed GLIBC_$needed (versions: $(echo $versions));" \
         "no musl on this machine"
    exit 0
fi
required=$(awk '$1 == "U" {sub(/@.*/, "", $2); print $2}' <<<"$undefined" | sort -u)
provided=$(nm -D --defined-only "$musl" | awk '{print $3}' | sort -u)
absent=$(comm -23 <(echo "$required") <(echo "$provided"))
if [ -n "$absent" ]; then
    echo "not defined by $musl:"
    echo "$absent"
    exit 1
fi
echo "$lib: newest glibc version needed GLIBC_$needed (versions: $(echo $versions));" \
     "all $(echo "$required" | wc -l) required symbols defined by $musl"
