#!/bin/bash
# run-java.sh JAVA ARGS...: runs a JVM whose output may hold no "WARNING" line: neither the JNI
# checker's (jni-checked.sh turns the checker on for every VM a test starts) nor the JDK's own,
# such as a JDK 25's about a restricted method; HotSpot prints both and still exits 0. The line
# in which the VM says that it picked up the test's JAVA_TOOL_OPTIONS is left out of its output.
# With ORVANE_JAVA_OUTPUT set, the output goes to that file (opened for appending, so that the
# program may read and empty it) and only its last lines are shown: for runs whose log is large.
java=$1
shift
# without_picked_up: standard input without the line of jni-checked.sh's options.
without_picked_up() {
    if [ -n "${ORVANE_PICKED_UP:-}" ]; then
        grep -avxF -e "$ORVANE_PICKED_UP"
    else
        cat
    fi
    return 0
}
if [ -n "$ORVANE_JAVA_OUTPUT" ]; then
    out=$ORVANE_JAVA_OUTPUT
    : >"$out"
    err=$(mktemp)
    trap 'rm -f "$err"' EXIT
    # The program reads the file while it runs: standard error is added when the VM is done.
    "$java" "$@" >>"$out" 2>"$err"
    rc=$?
    without_picked_up <"$err" >>"$out"
    tail -n 40 "$out"
else
    out=$(mktemp)
    trap 'rm -f "$out"' EXIT
    "$java" "$@" 2>&1 | without_picked_up >"$out"
    rc=${PIPESTATUS[0]}
    cat "$out"
fi
if grep -q '^WARNING' "$out"; then
    echo "FAILED: the JVM warned:" >&2
    grep '^WARNING' "$out" >&2
    exit 1
fi
exit $rc
