# shellcheck shell=bash
# Shared by the tool's end-to-end tests (sourced). Each test runs the real tool in real Java
# VMs on real files in a temporary directory.
#
# Environment: ORVANE_JAVA_HOME (the JDK), ORVANE_JAR (orvane.jar), ORVANE_TEST_SUPPORT
# (tests/support). Every VM starts through run-java.sh, under -Xcheck:jni with any "WARNING"
# line of the checker failing the run.

set -u

tmp=$(mktemp -d)
# Tests take permissions away; give them back so that everything can be removed.
trap 'chmod -R u+rwx "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
failures=0

# A JDK for the tool and its launchers whose java is run-java.sh; every other part of it links
# to the real one. run-java.sh merges the VM's standard streams, but the tool's error lines
# must be told apart from its results: the VM's standard error goes to descriptor 3 instead,
# which checked() opens on the same file as the command's own standard error.
jdk=$tmp/jdk
mkdir -p "$jdk/bin"
for f in "$ORVANE_JAVA_HOME"/* "$ORVANE_JAVA_HOME"/bin/*; do
    case ${f#"$ORVANE_JAVA_HOME"/} in
        bin | bin/java) ;;
        bin/*) ln -s "$f" "$jdk/bin/" ;;
        *) ln -s "$f" "$jdk/" ;;
    esac
done
# (Without descriptor 3, as when CMake asks this java for its version, nothing is redirected.)
printf '#!/bin/sh\nif true 2>/dev/null >&3; then exec "%s" "$@" 2>&3; fi\nexec "%s" "$@"\n' \
    "$ORVANE_JAVA_HOME/bin/java" "$ORVANE_JAVA_HOME/bin/java" >"$jdk/bin/java-stderr-apart"
# run-java.sh is named through the environment when the wrapper runs: as-nobody.sh points
# ORVANE_TEST_SUPPORT at its copy of the scripts.
printf '#!/bin/sh\nexec "$ORVANE_TEST_SUPPORT/run-java.sh" "%s" "$@"\n' \
    "$jdk/bin/java-stderr-apart" >"$jdk/bin/java"
chmod 0755 "$jdk/bin/java" "$jdk/bin/java-stderr-apart"

# fail MESSAGE: records a failed check, with the last run's command and results.
fail() {
    failures=$((failures + 1))
    {
        echo "FAILED: $1"
        echo "  command: ${last_command:-}"
        echo "  status:  ${status:-}"
        echo "  stdout:"; printf '%s\n' "${out:-}" | sed 's/^/    | /'
        echo "  stderr:"; printf '%s\n' "${err:-}" | sed 's/^/    | /'
    } >&2
}

# checked COMMAND...: runs a command; sets status, out and err. With java_stderr_merged set,
# descriptor 3 is closed and the VM's standard error joins its standard output.
checked() {
    last_command="$*"
    : >"$tmp/.err"
    if [ -n "${java_stderr_merged:-}" ]; then
        "$@" >"$tmp/.out" 2>>"$tmp/.err" 3>&-
    else
        "$@" >"$tmp/.out" 2>>"$tmp/.err" 3>>"$tmp/.err"
    fi
    status=$?
    out=$(cat "$tmp/.out")
    err=$(cat "$tmp/.err")
    if grep -q '^WARNING' "$tmp/.out" "$tmp/.err"; then
        fail "the JNI checker warned"
    fi
}

# tool ARG...: runs orvane.jar with the arguments, under the commands of the array
# tool_prefix if it has any (as-nobody.sh, say).
tool_prefix=()
tool() {
    checked ${tool_prefix[@]+"${tool_prefix[@]}"} "$jdk/bin/java" -jar "$ORVANE_JAR" "$@"
}

# launcher SCRIPT ARG...: runs a launcher script of the tool with the JDK above.
launcher() {
    checked env JAVA_HOME="$jdk" "$@"
}

# expect STATUS STDOUT STDERR: the last run's exit status and exact output.
expect() {
    [ "$status" = "$1" ] || fail "exit status $status, expected $1"
    [ "$out" = "$2" ] || fail "standard output differs; expected:
$2"
    [ "$err" = "$3" ] || fail "standard error differs; expected:
$3"
}

# expect_in TEXT WHERE: TEXT is a line, or a part of one, of $out or $err (WHERE).
expect_in() {
    case $2 in
        out) grep -qF -- "$1" <<<"$out" || fail "standard output lacks: $1" ;;
        err) grep -qF -- "$1" <<<"$err" || fail "standard error lacks: $1" ;;
    esac
}

# mode_of PATH: the file's mode as four octal digits, from coreutils.
mode_of() {
    printf '%04o' "$((8#$(stat -c %a "$1")))"
}

# stat_block PATH MODE-TEXT OCTAL OWNER GROUP [LINK-TEXT]: what orvane stat prints for a path;
# its type is the one coreutils' stat names (of the path itself, a link not followed).
stat_block() {
    local name=$1 type
    type=$(stat -c %F -- "$1")
    if [ $# -ge 6 ]; then
        name="$1 -> $6"
    fi
    printf '  File: %s\n  Type: %s\n  Mode: %s (%s)\n Owner: %s\n Group: %s' \
        "$name" "$type" "$2" "$3" "$4" "$5"
}

# need_root: ends the test as skipped when it does not run as root.
need_root() {
    if [ "$(id -u)" != 0 ]; then
        echo "SKIPPED: needs root" >&2
        exit 77
    fi
}

# part_case: counts one case of the test (in the order met, from 0) and says whether this run
# takes it. ORVANE_TEST_PART=I/N runs the cases I-1, I-1+N, I-1+2N, ...: a test whose cases
# are slow under an emulated JVM runs in N parts. Unset, every case runs.
part_index=-1
part_case() {
    part_index=$((part_index + 1))
    [ -z "${ORVANE_TEST_PART:-}" ] && return 0
    local i=${ORVANE_TEST_PART%/*} n=${ORVANE_TEST_PART#*/}
    [ $((part_index % n)) -eq $((i - 1)) ]
}

finish() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
    exit 0
}

# The error line of a missing operand, for the tests that source this file.
# shellcheck disable=SC2034
ENOENT_LINE="File does not exist on system or the file name was too long. (ENOENT: No such file or directory)"
