#!/bin/bash
# natives-check.sh FOLDER HOST_ERRNOS ERRNOS JAVA...: runs NativesCheck (every
# native on real files, among them a 5 GiB sparse file dated 2040) under the
# host's JVM and under JAVA, another machine's JVM, each on a fresh copy of the
# same files, and fails unless both print the same lines and JAVA loaded the
# jar's copy for linux-FOLDER. HOST_ERRNOS and ERRNOS: the error names of each
# machine's C library. Environment: HOST_JAVA, ORVANE_JAR, CHECK_JAR.
set -u
folder=$1 host_errnos=$2 errnos=$3
shift 3
tmp=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] && cp "$tmp/host" "$KEEP"; rm -rf "$tmp"' EXIT
d=$tmp/files

fixture() {
    rm -rf "$d"
    mkdir "$d"
    (
        cd "$d" || exit 1
        : >file0640 && chmod 0640 file0640
        : >suid4755 && chmod 4755 suid4755
        mkdir sticky1777 && chmod 1777 sticky1777
        ln -s file0640 link
        ln -s nowhere dangling
        truncate -s 5G big && touch -d '2040-01-01 00:00:00 UTC' big && chmod 0604 big
        ln -s loop2 loop1 && ln -s loop1 loop2
        : >scratch && chmod 0600 scratch
        # Fixed times, so that both runs see the same.
        touch -h -d '2030-06-01 12:00:00.25 UTC' file0640 suid4755 sticky1777 link dangling \
            loop1 loop2 scratch
    )
}

run() {
    local table=$1 out=$2
    shift 2
    fixture
    "$@" -Xcheck:jni -Dorvane.extract.dir="$tmp" -cp "$ORVANE_JAR:$CHECK_JAR" NativesCheck \
        "$d" "$table" "$(id -u)" "$(id -g)" >"$out" 2>"$out.err"
    local rc=$?
    if [ $rc != 0 ] || grep -q WARNING "$out" "$out.err"; then
        echo "FAILED: $* exited $rc:"
        cat "$out" "$out.err"
        exit 1
    fi
}

run "$host_errnos" "$tmp/host" "$HOST_JAVA"
start=$SECONDS
run "$errnos" "$tmp/target" "$@"
echo "$folder JVM: $(( SECONDS - start )) s"

status=0
expected="loader: bundled copy: /com/tarn/io/file/native/linux-$folder/libOrvane.so (glibc)"
if [ "$(head -n 1 "$tmp/target")" != "$expected" ]; then
    echo "FAILED: the loader's choice: $(head -n 1 "$tmp/target"), expected $expected"
    status=1
fi
if ! diff -u <(tail -n +2 "$tmp/host") <(tail -n +2 "$tmp/target"); then
    echo "FAILED: the $folder JVM's answers (+) differ from the host's (-)"
    status=1
fi
[ $status = 0 ] && echo "$(( $(wc -l <"$tmp/target") - 1 )) answers as the host's"
exit $status
