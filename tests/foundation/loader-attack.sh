#!/bin/bash
# loader-attack.sh CASE: a second local user (uid 65534) attacks a victim JVM run by root, and
# the victim must refuse with its message or load only its own library. The attacker's library
# (intruder_library.c) appends to a marker file when its constructor runs; the marker must never
# appear. Exits 77 (skipped) without root.
#   extract  an inotify renamer (extract_renamer.c) in a directory the attacker owns, given as
#            orvane.extract.dir; the same renamer in a sticky directory like /tmp; names the
#            attacker created first (a directory, a symbolic link) and a group-writable one
#   cwd      LD_LIBRARY_PATH with a trailing colon, run from a sticky directory that holds the
#            attacker's libOrvane.so
# Environment: JAVA, RUN_JAVA, ORVANE_JAR, ORVANE_CLASSES_JAR, ORVANE_TEST_CLASSES,
# ORVANE_RENAMER, ORVANE_INTRUDER (the two helpers' builds).
set -u
case_=$1
tries=10
probe=com.tarn.io.file.foundationtest.LoadProbe
as_attacker=(setpriv --reuid=65534 --regid=65534 --clear-groups)

# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
[ "$(id -u)" = 0 ] || skip "the attacker runs as uid 65534, which needs root"

# The helpers, world-readable, in a directory of root's under /tmp; every other directory of
# the test lies in it too.
stage=$(mktemp -d /tmp/orvane-attack.XXXXXX) || exit 1
renamer_pid=
cleanup() {
    [ -n "$renamer_pid" ] && kill "$renamer_pid" 2>/dev/null && wait "$renamer_pid" 2>/dev/null
    rm -rf "$stage"
}
trap cleanup EXIT
chmod 0755 "$stage"
cp "$ORVANE_RENAMER" "$stage/renamer"
cp "$ORVANE_INTRUDER" "$stage/intruder.so"
chmod 0755 "$stage/renamer" "$stage/intruder.so"
marker=$stage/intruder-ran
export ORVANE_TEST_INTRUDER_MARKER=$marker
# A directory like /tmp: root's, sticky, anyone may create names in it.
tmp=$stage/tmp
mkdir -m 1777 "$tmp"

# victim CLASSES JVM-ARGS...: runs LoadProbe as root; its output in $out.
victim() {
    local classes=$1
    shift
    out=$("$RUN_JAVA" "$JAVA" "$@" -cp "$classes:$ORVANE_TEST_CLASSES" "$probe" 2>&1)
}
no_intruder() {
    [ -e "$marker" ] && fail "the attacker's library ran in the victim JVM ($1)"
    return 0
}
# start_renamer DIR: the attacker's renamer watching DIR, for at most 120 seconds.
start_renamer() {
    : >"$stage/renamer.out"
    "${as_attacker[@]}" "$stage/renamer" "$1" "$stage/intruder.so" 120 >"$stage/renamer.out" &
    renamer_pid=$!
    for _ in $(seq 100); do
        grep -q watching "$stage/renamer.out" && return 0
        sleep 0.05
    done
    fail "the renamer did not start watching $1"
}
stop_renamer() {
    kill "$renamer_pid"
    wait "$renamer_pid"
    renamer_pid=
    renamer=$(tail -n 1 "$stage/renamer.out")
}
refusal() {
    echo "refusing to extract the library into $1: $2; the directory the library is extracted into and every directory above it must be owned by root or by this process's user (uid 0) and not writable by group or others unless sticky; set orvane.extract.dir to such a directory"
}

case $case_ in
extract)
    # 1. The attacker owns the extraction directory and runs the renamer in it.
    owned=$stage/owned
    mkdir -m 0755 "$owned"
    chown 65534:65534 "$owned"
    start_renamer "$owned"
    for i in $(seq $tries); do
        victim "$ORVANE_JAR" -Dorvane.extract.dir="$owned"
        expect_in "FAILED could not load the Orvane native library;"
        expect_in "$(refusal "$owned" "it is owned by uid 65534 with mode 0755")"
        no_intruder "attacker-owned orvane.extract.dir, try $i"
    done
    stop_renamer
    [ -z "$(ls -A "$owned")" ] || fail "the victim created something in $owned: $(ls -A "$owned")"

    # 2. The renamer in a sticky directory: it sees the victim's directory and the kernel
    # refuses the move (or the directory is gone by then); the victim loads its own library
    # every time.
    start_renamer "$tmp"
    for i in $(seq $tries); do
        victim "$ORVANE_JAR" -Djava.io.tmpdir="$tmp"
        expect_in "LOADED bundled copy: /com/tarn/io/file/native/linux-"
        no_intruder "sticky java.io.tmpdir, try $i"
    done
    stop_renamer
    case $renamer in
        "swapped 0 planted 0 refused 0") out=$renamer; fail "the renamer never got to try" ;;
        "swapped 0 planted 0 refused "*) ;;
        *) out=$renamer; fail "the renamer took over a directory of the victim's" ;;
    esac
    echo "renamer: $renamer"
    [ -z "$(ls -A "$tmp")" ] || fail "left in $tmp: $(ls -A "$tmp")"

    # 3. Names the attacker created first under the sticky directory: a directory of its own
    # and a symbolic link to it; and a directory of root's that its group may write to.
    "${as_attacker[@]}" mkdir -m 0777 "$tmp/extract"
    "${as_attacker[@]}" ln -s "$tmp/extract" "$tmp/link"
    victim "$ORVANE_JAR" -Dorvane.extract.dir="$tmp/extract"
    expect_in "$(refusal "$tmp/extract" "it is owned by uid 65534 with mode 0777")"
    victim "$ORVANE_JAR" -Dorvane.extract.dir="$tmp/link"
    expect_in "$(refusal "$tmp/link" "it is a symbolic link owned by uid 65534 with mode 0777")"
    mkdir -m 0775 "$stage/group"
    chmod 0775 "$stage/group"
    victim "$ORVANE_JAR" -Dorvane.extract.dir="$stage/group"
    expect_in "$(refusal "$stage/group" "it is owned by uid 0 with mode 0775")"
    no_intruder "planted names"
    ;;
cwd)
    # The attacker's libOrvane.so in the working directory, which a trailing colon puts on
    # java.library.path; the bundled copy loads, from a class path and from java -jar.
    "${as_attacker[@]}" cp "$stage/intruder.so" "$tmp/libOrvane.so"
    cd "$tmp" || exit 1
    export LD_LIBRARY_PATH=/usr/local/lib:
    victim "$ORVANE_JAR"
    expect_in "LOADED bundled copy: /com/tarn/io/file/native/linux-"
    out=$("$RUN_JAVA" "$JAVA" -jar "$ORVANE_JAR" stat / 2>&1) || fail "orvane stat / failed"
    expect_in "File: /"
    # Without the bundled copy the empty entry is skipped, and so is the sticky directory
    # named outright.
    victim "$ORVANE_CLASSES_JAR"
    expect_in "FAILED could not load the Orvane native library;"
    expect_in "skipped an empty entry (the working directory)"
    victim "$ORVANE_CLASSES_JAR" -Djava.library.path="$tmp"
    expect_in "skipped $tmp/libOrvane.so: is owned by uid 65534 with mode 0"
    no_intruder "library in the working directory"
    ;;
*)
    fail "unknown case $case_"
    ;;
esac
printf "%s\n" "$out"; echo "passed: $case_"
