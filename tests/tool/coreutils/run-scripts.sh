#!/usr/bin/env bash
# run-scripts.sh SRC OUT COMMAND...: runs the coreutils test scripts of scripts.txt from the
# coreutils source tree SRC, with the programs under test (chmod chown chgrp ln readlink stat
# unlink df) replaced by wrappers that run `COMMAND... PROGRAM ARG...` (for the tool:
# `orvane`; `--gnu` runs GNU's own programs through the same wrappers). Each script runs in OUT/run with the environment
# that coreutils' test makefile gives it; its log goes to OUT/logs. Prints one line per
# script, "PASS", "FAIL", "SKIP" or "ERROR" and its name, to standard output.
set -u
src=${1:?usage: run-scripts.sh SRC OUT COMMAND...}
out=${2:?usage: run-scripts.sh SRC OUT COMMAND...}
shift 2
[ $# -gt 0 ] || { echo "run-scripts.sh: no COMMAND" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
programs="chmod chown chgrp ln readlink stat unlink df"
rm -rf "$out" 2>/dev/null
mkdir -p "$out/run/src" "$out/logs"
out=$(cd "$out" && pwd)
for p in $programs; do
    {
        echo '#!/bin/bash'
        if [ "$1" = --gnu ]; then
            # Named as the test expects it in GNU's messages.
            printf 'exec -a %s %q "$@"\n' "$p" "$(command -v "$p")"
        else
            # The tool's launcher finds its helpers on the PATH without the wrappers.
            printf 'PATH=%q exec' "$PATH"
            printf ' %q' "$@"
            printf ' %s "$@"\n' "$p"
        fi
    } >"$out/run/src/$p"
    chmod 0755 "$out/run/src/$p"
done
# The other coreutils programs that scripts use as helpers are the system's; Debian names
# ginstall install.
printf '#!/bin/sh\nexec %q "$@"\n' "$(command -v install)" >"$out/run/src/ginstall"
chmod 0755 "$out/run/src/ginstall"
helpers=$(dpkg-query -L coreutils 2>/dev/null | sed -En 's,^(/usr)?/s?bin/,,p' | tr '\n' ' ')
# What the scripts read of coreutils' configuration: facts of this C library.
mkdir -p "$out/run/lib"
printf '#define %s 1\n' HAVE_MNTENT_H HAVE_GETMNTENT HAVE_OPENAT >"$out/run/lib/config.h"
version=$(sed -n 's/^VERSION *= *//p' "$src/Makefile.in" 2>/dev/null | head -n 1)
[ -n "$version" ] || version=$(cat "$src/.tarball-version" 2>/dev/null || echo unknown)
tmpdir=${TMPDIR:-/tmp}
# The two groups that the chgrp scripts give files to: root may give any, so root and nobody's;
# anyone else only their own (one group alone makes those scripts skip).
if [ "$(id -u)" = 0 ]; then
    groups=${COREUTILS_GROUPS:-0 65534}
else
    groups=${COREUTILS_GROUPS:-$(id -G)}
fi
# run_one SCRIPT: runs one script, its log in OUT/logs, and prints its result line.
run_one() {
    local script=$1 log name
    log=$out/logs/$(echo "$script" | sed 's,^tests/,,; s,/,-,g').log
    name=$(basename "$(dirname "$script")"),${script//\//-}
    (
        cd "$out/run" || exit 99
        # shellcheck disable=SC1091
        . "$src/tests/lang-default"
        export VERSION="$version" LOCALE_FR='' LOCALE_FR_UTF8='' abs_top_builddir="$out/run" \
            abs_top_srcdir="$src" abs_srcdir="$src/tests" built_programs="$programs ginstall $helpers" fail=0 \
            host_os=linux-gnu host_triplet=x86_64-pc-linux-gnu srcdir="$src" top_srcdir="$src" \
            CONFIG_HEADER="$out/run/lib/config.h" CU_TEST_NAME="$name" CC=cc AWK=awk \
            EGREP='grep -E' EXEEXT='' MAKE=make PACKAGE_VERSION="$version" PERL=perl SHELL=/bin/sh \
            TMPDIR="$tmpdir" COREUTILS_GROUPS="$groups" PATH="$out/run/src:$PATH"
        case $script in
            # A Perl script's temporary folder beside a name in OUT/run, which the user
            # running it can write (the source tree may be another's).
            *.pl) exec timeout 600 perl -w -I"$src/tests" -MCuSkip -MCoreutils \
                    -M"CuTmpdir qw($out/run/${script##*/})" -- "$src/$script" ;;
            *) exec timeout 600 /bin/sh "$src/$script" ;;
        esac
    ) >"$log" 2>&1 </dev/null 9>&2
    case $? in
        0) echo "PASS $script" ;;
        77) echo "SKIP $script" ;;
        99) echo "ERROR $script" ;;
        *) echo "FAIL $script" ;;
    esac
}
# The scripts run side by side, CU_JOBS (default 2) at a time, each in a folder of its own
# (init.sh makes one under TMPDIR); the lines come out in the list's order.
jobs=${CU_JOBS:-2}
mkdir -p "$out/results"
n=0
# CU_SCRIPTS (a grep pattern) picks some of them; ORVANE_TEST_PART=I/N the scripts I, I+N, ...
part=${ORVANE_TEST_PART:-1/1}
while read -r script; do
    [ -n "$script" ] || continue
    n=$((n + 1))
    run_one "$script" >"$out/results/$(printf '%04d' "$n")" &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n
    done
done < <(grep -v '^#' "$here/scripts.txt" | grep -E -- "${CU_SCRIPTS:-.}" |
    awk -v i="${part%/*}" -v n="${part#*/}" 'NF && (c++ % n) == i - 1')
wait
[ "$n" -eq 0 ] || cat "$out/results"/*
