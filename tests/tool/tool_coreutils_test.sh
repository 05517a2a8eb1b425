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
# One run as the user running the test; as root, a second as user 65534 in two groups (the
# chgrp scripts need two), from a world-readable copy (as-nobody.sh), its logs kept in
# $work/user-logs. The scripts run side by side (run-scripts.sh, CU_JOBS).
results=$work/results-tool$part.txt
ORVANE_BUILD_DIR=$ORVANE_BUILD "$here/coreutils/run-scripts.sh" "$src" "$work/tool$part" \
    "$here/../support/drop-picked-up.sh" env ORVANE_BUILD_DIR="$ORVANE_BUILD" \
    JAVA_HOME="$ORVANE_JAVA_HOME" "$ORVANE_SOURCE/orvane" >"$results"
if [ "$(id -u)" = 0 ]; then
    user_out=$(mktemp -d /tmp/orvane-coreutils-user.XXXXXX) || exit 1
    chmod 0777 "$user_out"
    # The user's VMs log to files of their own: a root VM's log of the same process id,
    # which they could not open, makes HotSpot abort.
    user_options=${JAVA_TOOL_OPTIONS:-}
    user_options=${user_options//vm-%p.log/vm-user-%p.log}
    # Every script again as the user (CU_USER_SCRIPTS, a grep pattern, picks fewer).
    JAVA_TOOL_OPTIONS=$user_options \
    ORVANE_PICKED_UP=${ORVANE_PICKED_UP:+"Picked up JAVA_TOOL_OPTIONS: $user_options"} \
    CU_SCRIPTS=${CU_USER_SCRIPTS:-.} \
    ORVANE_NOBODY_GROUPS=65534,100 COREUTILS_GROUPS="65534 100" TMPDIR=/tmp \
        "$here/../support/as-nobody.sh" "$here/coreutils/run-scripts.sh" "$src" "$user_out" \
        "$here/../support/drop-picked-up.sh" env ORVANE_BUILD_DIR="$ORVANE_BUILD" \
        JAVA_HOME="$ORVANE_JAVA_HOME" "$ORVANE_SOURCE/orvane" \
        | sed 's/^\([A-Z]*\) /\1 user:/' >>"$results"
    rm -rf "$work/user-logs$part" && cp -r "$user_out/logs" "$work/user-logs$part" 2>/dev/null
    rm -rf "$user_out"
fi
cat "$results"
# A line "user:tests/..." is a failure expected only in the run as user 65534; "tests/..." in
# both.
expected=$(sed -n 's/^\(\(user:\)\{0,1\}tests\/[^ ]*\) .*/\1/p' "$here/coreutils/expected-failures.txt")
status=0
while read -r result script; do
    case $result in
        FAIL | ERROR)
            if ! grep -qxF -e "$script" -e "${script#user:}" <<<"$expected"; then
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
