#!/bin/bash
# drop-picked-up.sh COMMAND...: runs COMMAND with its standard error held until it ends, then
# passed on without the line in which a VM says that it picked up jni-checked.sh's
# JAVA_TOOL_OPTIONS: for callers that compare a program's standard error exactly and cannot
# filter it themselves (coreutils' test scripts). A closed or unset standard error is left so.
if [ -z "${ORVANE_PICKED_UP:-}" ] || ! { true >&2; } 2>/dev/null; then
    exec "$@"
fi
err=$(mktemp) || exec "$@"
trap 'rm -f "$err"' EXIT
"$@" 2>"$err"
rc=$?
grep -avxF -e "$ORVANE_PICKED_UP" "$err" >&2
exit $rc
