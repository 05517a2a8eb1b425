#!/bin/bash
# loader-process.sh CASE: the loader in real JVMs where the machine has to provide something
# first; exits 77 (skipped) saying why when it does not.
#   noexec  java.io.tmpdir on a tmpfs mounted noexec, in a private mount namespace (root)
#   full    java.io.tmpdir on a tmpfs too small for the library, in the same way
#           In both, a copy of the library that would load lies on java.library.path in a
#           directory of root's: the bundled copy's failure must be the error, never a load of
#           that copy; without a bundled copy (the classes alone) it is found there.
#   jdk25   the tool's jar on a JDK 25: no WARNING line, thanks to its manifest
#   arm64   an arm64 JVM (under qemu) with only the jar on the class path
# Environment: JAVA (the build's java), ORVANE_JAR, ORVANE_CLASSES_JAR (the classes alone),
# ORVANE_LIBRARY (the build's library), ORVANE_TEST_CLASSES (the JUnit tests' jar,
# which holds LoadProbe), ORVANE_JDK25_JAVA, ORVANE_ARM64_JAVA, RUN_JAVA (run-java.sh, through
# which every JVM starts, any "WARNING" line failing the run; the JNI checker is on for every
# JVM of a test, through jni-checked.sh).
set -u
case_=$1
probe=com.tarn.io.file.foundationtest.LoadProbe
aarch64_resource=com/tarn/io/file/native/linux-aarch64/libOrvane.so

# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
not_searched="  java.library.path was not searched: it is searched only when the jar carries no library for this platform; set orvane.library.path to load another file"
no_stale_load() {
    if printf '%s\n' "$out" | grep -q '^LOADED java.library.path'; then
        fail "the copy on java.library.path was loaded in the bundled copy's place"
    fi
}
no_warning() {
    if printf '%s\n' "$out" | grep -q '^WARNING'; then
        fail "a WARNING line: $1"
    fi
}

case $case_ in
noexec)
    [ "$(id -u)" = 0 ] || skip "mounting a tmpfs needs root"
    unshare -m true 2>/dev/null || skip "no private mount namespace (unshare -m) here"
    # In the namespace: /mnt/noexec is a noexec tmpfs and java.io.tmpdir; /mnt/exec allows
    # executing and is named by orvane.extract.dir in the second run.
    out=$(unshare -m --propagation private bash -c '
        set -e
        # A stale copy of the library in a directory of root, /mnt/lib.
        mount -t tmpfs -o size=8m,mode=0755 tmpfs /mnt
        mkdir -m 0755 /mnt/lib
        cp "$5" /mnt/lib/libOrvane.so
        mkdir /mnt/noexec /mnt/exec
        mount -t tmpfs -o noexec,size=8m tmpfs /mnt/noexec
        "$RUN_JAVA" "$1" -Djava.io.tmpdir=/mnt/noexec -Djava.library.path=/mnt/lib \
            -cp "$2:$3" "$4"
        echo "LEFT [$(ls -A /mnt/noexec)]"
        "$RUN_JAVA" "$1" -Djava.io.tmpdir=/mnt/noexec -Dorvane.extract.dir=/mnt/exec \
            -cp "$2:$3" "$4"
        echo "LEFT [$(ls -A /mnt/noexec)$(ls -A /mnt/exec)] AFTER THE SECOND"
    ' noexec "$JAVA" "$ORVANE_JAR" "$ORVANE_TEST_CLASSES" "$probe" "$ORVANE_LIBRARY" 2>&1) ||
        fail "the namespace's script failed"
    expect_in "FAILED could not load the Orvane native library;"
    expect_in "/mnt/noexec is on a file system mounted noexec, so the library extracted there cannot be loaded; set orvane.extract.dir to a directory on a file system that allows executing ("
    expect_in "$not_searched"
    no_stale_load
    expect_in "LEFT []"
    expect_in "LOADED bundled copy: /com/tarn/io/file/native/linux-"
    expect_in "LEFT [] AFTER THE SECOND"
    ;;
full)
    [ "$(id -u)" = 0 ] || skip "mounting a tmpfs needs root"
    unshare -m true 2>/dev/null || skip "no private mount namespace (unshare -m) here"
    out=$(unshare -m --propagation private bash -c '
        set -e
        # A stale copy of the library in a directory of root, /mnt/lib.
        mount -t tmpfs -o size=8m,mode=0755 tmpfs /mnt
        mkdir -m 0755 /mnt/lib
        cp "$5" /mnt/lib/libOrvane.so
        mkdir /mnt/tmp
        mount -t tmpfs -o size=16k tmpfs /mnt/tmp
        "$RUN_JAVA" "$1" -Djava.io.tmpdir=/mnt/tmp -Djava.library.path=/mnt/lib \
            -cp "$2:$3" "$4"
        echo "LEFT [$(ls -A /mnt/tmp)]"
        "$RUN_JAVA" "$1" -Djava.io.tmpdir=/mnt/tmp -Djava.library.path=/mnt/lib \
            -cp "$6:$3" "$4"
    ' full "$JAVA" "$ORVANE_JAR" "$ORVANE_TEST_CLASSES" "$probe" "$ORVANE_LIBRARY" \
        "$ORVANE_CLASSES_JAR" 2>&1) || fail "the namespace's script failed"
    # The cause, the directory and the property; the clean-up leaves nothing.
    expect_in "FAILED could not load the Orvane native library;"
    expect_in ": cannot write the library to /mnt/tmp (IOException: No space left on device); set orvane.extract.dir to a directory with room on a file system that allows executing"
    expect_in "$not_searched"
    expect_in "LEFT []"
    # The classes alone: the copy on java.library.path is the one to load.
    expect_in "LOADED java.library.path: /mnt/lib/libOrvane.so"
    ;;
jdk25)
    [ -n "${ORVANE_JDK25_JAVA:-}" ] && [ -x "$ORVANE_JDK25_JAVA" ] ||
        skip "no JDK 25 found (set ORVANE_JDK25_JAVA to its java)"
    out=$("$RUN_JAVA" "$ORVANE_JDK25_JAVA" -jar "$ORVANE_JAR" stat /etc/passwd 2>&1) ||
        fail "orvane stat failed or warned on JDK 25; the manifest allows native access"
    expect_in "File: /etc/passwd"
    no_warning "java -jar must not warn"
    # --debug runs the tool again in a new JVM, with the class path and no manifest.
    out=$("$RUN_JAVA" "$ORVANE_JDK25_JAVA" -jar "$ORVANE_JAR" --debug stat /etc/passwd 2>&1) ||
        fail "orvane --debug stat failed or warned on JDK 25"
    expect_in "File: /etc/passwd"
    # The same classes on the class path without the option do warn: the checks can see the
    # warning. In a locale whose code set is ASCII the tool would start a new VM of its own,
    # with the option, so this run names a UTF-8 locale whatever the caller's is.
    out=$(LC_ALL=C.UTF-8 "$RUN_JAVA" "$ORVANE_JDK25_JAVA" -cp "$ORVANE_JAR" \
        com.tarn.io.file.tool.Main stat /etc/passwd 2>&1)
    expect_in "WARNING: A restricted method in java.lang.System has been called"
    out=$("$RUN_JAVA" "$ORVANE_JDK25_JAVA" --enable-native-access=ALL-UNNAMED \
        -cp "$ORVANE_JAR" com.tarn.io.file.tool.Main stat /etc/passwd 2>&1) ||
        fail "orvane stat failed or warned with --enable-native-access=ALL-UNNAMED"
    no_warning "--enable-native-access=ALL-UNNAMED must keep a library user quiet"
    ;;
arm64)
    [ -x "${ORVANE_ARM64_JAVA:-}" ] || skip "no arm64 JVM at ${ORVANE_ARM64_JAVA:-(unset)}"
    # A jar's entry names are stored uncompressed.
    grep -qaF "$aarch64_resource" "$ORVANE_JAR" ||
        skip "the jar carries no aarch64 library ($aarch64_resource)"
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    arm64_java=$ORVANE_ARM64_JAVA
    if ! grep -qx enabled /proc/sys/fs/binfmt_misc/qemu-aarch64 2>/dev/null; then
        # Not registered with binfmt_misc: the JVM runs under qemu explicitly.
        qemu=$(command -v qemu-aarch64-static) || skip "no qemu-aarch64-static to run it"
        arm64_java=$work/java-under-qemu
        printf '#!/bin/sh\nexec "%s" -L / "%s" "$@"\n' "$qemu" "$ORVANE_ARM64_JAVA" >"$arm64_java"
        chmod 0755 "$arm64_java"
    fi
    tmpdir=$work/tmp
    mkdir "$tmpdir"
    out=$("$RUN_JAVA" "$arm64_java" -Djava.io.tmpdir="$tmpdir" -jar "$ORVANE_JAR" --version 2>&1) ||
        fail "orvane --version failed on the arm64 JVM"
    expect_in "library: bundled copy: /$aarch64_resource (glibc)"
    out=$("$RUN_JAVA" "$arm64_java" -Djava.io.tmpdir="$tmpdir" -jar "$ORVANE_JAR" stat / 2>&1) ||
        fail "orvane stat failed on the arm64 JVM"
    expect_in "File: /"
    [ -z "$(ls -A "$tmpdir")" ] || fail "left in java.io.tmpdir: $(ls -A "$tmpdir")"
    ;;
*)
    fail "unknown case $case_"
    ;;
esac
printf "%s\n" "$out"; echo "passed: $case_"
