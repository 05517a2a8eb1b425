#!/bin/bash
# natives-check.sh RUN_JAVA FOLDER HOST_ERRNOS ERRNOS JAVA...: runs NativesCheck
# (every native on real files, among them a 5 GiB sparse file dated 2040) under
# the host's JVM and under JAVA, another machine's JVM (its words: qemu, its
# options, the java launcher), each on a fresh copy of the same files, and fails
# unless both print the same lines and JAVA loaded the jar's copy for
# linux-FOLDER. Both run through RUN_JAVA (run-java.sh: any WARNING
# line, the JNI checker's included, fails). HOST_ERRNOS and ERRNOS: the error names of
# each machine's C library. Environment: HOST_JAVA, ORVANE_JAR, CHECK_JAR.
set -u
run_java=$1 folder=$2 host_errnos=$3 errnos=$4
shift 4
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

# The other machine's JVM as one command.
printf '#!/bin/sh\nexec%s "$@"\n' "$(printf ' "%s"' "$@")" >"$tmp/target-java"
chmod +x "$tmp/target-java"

run() {
    local table=$1 out=$2 java=$3
    fixture
    "$run_java" "$java" -Dorvane.extract.dir="$tmp" -cp "$ORVANE_JAR:$CHECK_JAR" NativesCheck \
        "$d" "$table" "$(id -u)" "$(id -g)" >"$out"
    local rc=$?
    if [ $rc != 0 ]; then
        echo "FAILED: $java exited $rc:"
        cat "$out"
        exit 1
    fi
}

run "$host_errnos" "$tmp/host" "$HOST_JAVA"
start=$SECONDS
run "$errnos" "$tmp/target" "$tmp/target-java"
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
