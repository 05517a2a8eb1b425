#!/bin/bash
# The jar on the module path of a JDK: a small modular program that requires the module
# com.tarn.io.file compiles against it and runs with --enable-native-access=com.tarn.io.file,
# without a warning. On a JDK that warns about native access (24 and later) the same run
# without the switch must warn, naming the module, so the silence above means something.
#
# Every run is under -Xcheck:jni, whose warnings fail it.
#
# Usage: module_path_test.sh JDK_HOME JAR. A JDK_HOME that does not exist skips the test (77).
set -euo pipefail
jdk=$1
jar=$2
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -x "$jdk/bin/javac" ]; then
    echo "no JDK at $jdk: skipped"
    exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

feature=$("$jdk/bin/java" -Xcheck:jni -XshowSettings:properties -version 2>&1 |
    sed -n 's/^ *java\.specification\.version = //p')
echo "JDK $feature at $jdk"

# An automatic module is what the jar is meant to be, so that warning of javac is expected.
"$jdk/bin/javac" -Xlint:all,-requires-automatic -Werror --module-path "$jar" -d "$tmp/classes" \
    "$here/modular/module-info.java" "$here/modular/check/ModularCheck.java" ||
    { echo "FAILED: the modular program does not compile against $jar" >&2; exit 1; }
echo data >"$tmp/file"
chmod 0640 "$tmp/file"

# run [JAVA OPTION...]: runs the program under the JNI checker; sets out and err.
run() {
    local status=0
    "$jdk/bin/java" -Xcheck:jni --module-path "$jar:$tmp/classes" "$@" \
        -m orvane.check/check.ModularCheck "$tmp/file" >"$tmp/out" 2>"$tmp/err" || status=$?
    out=$(cat "$tmp/out")
    # Without the line in which the VM says that it picked up jni-checked.sh's options.
    err=$(grep -avxF -e "${ORVANE_PICKED_UP:-}" "$tmp/err" || true)
    [ "$status" = 0 ] || fail "exit status $status with $*: $err"
}

run --enable-native-access=com.tarn.io.file
expected="triplets 640
missing errno 20
module com.tarn.io.file"
[ "$(printf '%s\n' "$out" | head -3)" = "$expected" ] || fail "unexpected output: $out"
case $out in *"loaded from bundled copy: "*) ;; *) fail "library not from the jar: $out" ;; esac
[ -z "$err" ] || fail "standard error not empty with --enable-native-access: $err"
if grep -q '^WARNING' "$tmp/out"; then fail "warnings of the JNI checker: $out"; fi

if [ "${feature%%.*}" -ge 24 ]; then
    run
    case $err in
        *"WARNING: Use --enable-native-access=com.tarn.io.file"*) ;;
        *) fail "no native-access warning without the switch: $err" ;;
    esac
fi

[ "$failures" = 0 ] || exit 1
echo "module path: passed"
