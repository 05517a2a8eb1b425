#!/bin/bash
# run-java.sh JAVA ARGS...: runs the JVM under -Xcheck:jni. HotSpot prints the
# checker's warnings on standard output and still exits 0, so any "WARNING"
# line of the checker fails the run. With ORVANE_JAVA_OUTPUT set, the output
# goes to that file (opened for appending, so that the program may read and
# empty it) and only its last lines are shown: for runs whose log is large.
java=$1
shift
if [ -n "$ORVANE_JAVA_OUTPUT" ]; then
    out=$ORVANE_JAVA_OUTPUT
    : >"$out"
    "$java" -Xcheck:jni "$@" >>"$out" 2>&1
    rc=$?
    tail -n 40 "$out"
else
    out=$(mktemp)
    trap 'rm -f "$out"' EXIT
    "$java" -Xcheck:jni "$@" >"$out" 2>&1
    rc=$?
    cat "$out"
fi
if grep -q '^WARNING' "$out"; then
    echo "FAILED: the JNI checker warned:" >&2
    grep '^WARNING' "$out" >&2
    exit 1
fi
exit $rc
