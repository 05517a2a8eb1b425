#!/usr/bin/env bash
# coreutils' own test scripts for the commands the tool mirrors, run against the tool through
# wrappers named after the commands (coreutils/run-scripts.sh), on the Debian source of the
# installed coreutils (coreutils/fetch-source.sh). Prints each script's result; fails only for
# a script that fails and is not in coreutils/expected-failures.txt, which gives each expected
# failure's reason. Skips when the source cannot be had. The tool runs through the source
# tree's launcher, its VMs under the JNI checker as every test's (jni-checked.sh).
# With ORVANE_TEST_PART=I/N it runs the part I of N of the scripts (coreutils/run-scripts.sh);
# --fetch only fetches the source, once before the parts.
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$ORVANE_BUILD/coreutils
skip=${ORVANE_SKIP_CODE:-77}
if ! src=$("$here/coreutils/fetch-source.sh" "$work"); then
    echo "SKIPPED: no coreutils source to run its test scripts from (reason above)"
    exit "$skip"
fi
[ "${1:-}" = --fetch ] && { echo "coreutils source: $src"; exit 0; }
part=${ORVANE_TEST_PART:+-part-${ORVANE_TEST_PART%/*}}
results=$work/results-tool$part.txt
ORVANE_BUILD_DIR=$ORVANE_BUILD "$here/coreutils/run-scripts.sh" "$src" "$work/tool$part" \
    "$here/../support/drop-picked-up.sh" env ORVANE_BUILD_DIR="$ORVANE_BUILD" \
    JAVA_HOME="$ORVANE_JAVA_HOME" "$ORVANE_SOURCE/orvane" >"$results"
cat "$results"
expected=$(sed -n 's/^\(tests\/[^ ]*\) .*/\1/p' "$here/coreutils/expected-failures.txt")
status=0
while read -r result script; do
    case $result in
        FAIL | ERROR)
            if ! grep -qxF "$script" <<<"$expected"; then
                echo "UNEXPECTED: $script ($result); its log: $work/tool$part/logs"
                status=1
            fi ;;
        PASS)
            grep -qxF "$script" <<<"$expected" \
                && echo "NOTE: $script passes now; take it off expected-failures.txt" ;;
    esac
done <"$results"
echo "$(grep -c '^PASS' "$results") passed, $(grep -cE '^(FAIL|ERROR)' "$results") failed," \
    "$(grep -c '^SKIP' "$results") skipped"
exit $status
