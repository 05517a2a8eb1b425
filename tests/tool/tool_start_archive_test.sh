#!/bin/bash
# ./orvane's start on each JDK: the tool's classes come from the start-up archive that the first
# run of a JDK makes in the build directory (a class-data archive for the build's JDK, an AOT
# cache for a JDK 25), the VM gets the launch rules' small young generation, JAVA_OPTS comes
# after it, and the output is the same. (tool_streams checks the build's own archive.)
# Environment besides check-lib.sh's tool runs': ORVANE_JDK25_JAVA (the java of a JDK 25, or empty).
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
start_checks

# A build directory of the build's jar and library alone, so that the archives are this test's.
b=$tmp/build
mkdir "$b"
cp "$ORVANE_JAR" "$ORVANE_BUILD/libOrvane.so.1" "$b/"
f=$tmp/f
: >"$f"
block=$(stat_block "$f" rw-r--r-- 0644 "$(id -un)" "$(id -gn)")

jdks=("$ORVANE_JAVA_HOME")
jdk25=${ORVANE_JDK25_JAVA%/bin/java}
if [ -n "$jdk25" ] && [ -x "$jdk25/bin/java" ]; then
    jdks+=("$jdk25")
else
    echo "note: no JDK 25 (ORVANE_JDK25_JAVA): its cases are skipped"
fi

# run_tool JDK JAVA_OPTS ARG...: ./orvane of the source tree on the test's build.
run_tool() {
    local jdk=$1 opts=$2
    shift 2
    checked env JAVA_HOME="$jdk" JAVA_OPTS="$opts" ORVANE_BUILD_DIR="$b" "$ORVANE_SOURCE/orvane" "$@"
}

for jdk in "${jdks[@]}"; do
    # The first run of the JDK makes its archive; the second starts with one already there.
    for run in first second; do
        rm -f "$tmp/classes"
        run_tool "$jdk" "-Xlog:class+load=info:file=$tmp/classes" stat "$f"
        expect 0 "$block" ""
        grep -q ' com\.tarn\.io\.file\.tool\.Main source: shared objects file$' "$tmp/classes" \
            || fail "$jdk, $run run: Main did not come from the start-up archive"
        ! grep ' com\.tarn\.io\.file\..* source: file:' "$tmp/classes" \
            || fail "$jdk, $run run: classes of the tool were read from the jar"
    done
    # The young generation of the launch rules, and JAVA_OPTS after it.
    run_tool "$jdk" -XX:+PrintCommandLineFlags stat "$f"
    expect_in "-XX:NewSize=4194304 " out
    run_tool "$jdk" "-Xmn16m -XX:+PrintCommandLineFlags" stat "$f"
    expect_in "-XX:NewSize=16777216 " out
done
# What each JDK's record says was made: a class-data archive for 17, an AOT cache for 25.
for jdk in "${jdks[@]}"; do
    java=$jdk/bin/java
    kind=''
    { read -r _ && read -r kind; } <"$b/start-up/${java//\//_}.jsa.java"
    case $jdk in "$jdk25") want=aot ;; *) want=cds ;; esac
    [ "$kind" = "$want" ] || fail "$jdk: the archive's record says $kind, not $want"
done

finish
