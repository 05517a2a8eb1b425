#!/bin/bash
# run-java.sh JAVA ARGS...: runs the JVM under -Xcheck:jni. HotSpot prints the
# checker's warnings on standard output and still exits 0, so any "WARNING"
# line of the checker fails the run.
java=$1
shift
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$java" -Xcheck:jni "$@" >"$out" 2>&1
rc=$?
cat "$out"
if grep -q '^WARNING' "$out"; then
    echo "FAILED: the JNI checker warned:" >&2
    grep '^WARNING' "$out" >&2
    exit 1
fi
exit $rc
