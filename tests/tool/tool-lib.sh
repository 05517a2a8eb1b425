# shellcheck shell=bash
# Shared by the tool's end-to-end tests (sourced). Each test runs the real tool in real Java
# VMs on real files in a temporary directory.
#
# Environment: ORVANE_JAVA_HOME (the JDK), ORVANE_JAR (orvane.jar), ORVANE_TEST_SUPPORT
# (tests/support). Every VM runs under -Xcheck:jni (jni-checked.sh), and any "WARNING" line
# fails the run.

set -u

tmp=$(mktemp -d)
# Tests take permissions away; give them back so that everything can be removed.
trap 'chmod -R u+rwx "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
failures=0

# The JDK of the tool and its launchers (jni-checked.sh puts its VMs under the JNI checker).
jdk=$ORVANE_JAVA_HOME

# without_picked_up FILE: the file without the line in which a VM says that it picked up
# jni-checked.sh's JAVA_TOOL_OPTIONS.
without_picked_up() {
    if [ -n "${ORVANE_PICKED_UP:-}" ]; then
        grep -avxF -e "$ORVANE_PICKED_UP" "$1"
    else
        cat "$1"
    fi
    return 0
}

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

# checked COMMAND...: runs a command; sets status, out and err. A WARNING line (the JNI
# checker's or the JDK's) fails the test.
checked() {
    last_command="$*"
    "$@" >"$tmp/.out" 2>"$tmp/.err"
    status=$?
    out=$(without_picked_up "$tmp/.out")
    err=$(without_picked_up "$tmp/.err")
    if grep -q '^WARNING' "$tmp/.out" "$tmp/.err"; then
        fail "a VM warned"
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

# stat_block PATH MODE-TEXT OCTAL OWNER GROUP [LINK-TEXT]: what orvane stat prints for a path,
# which is what coreutils' stat prints, once coreutils' stat agrees that the path has that mode
# (as ls -l shows it, and in octal), owner and group (and is a link with that text).
stat_block() {
    local mode_text octal user uid group gid
    IFS='|' read -r mode_text octal user uid group gid < <(stat -c '%A|%a|%U|%u|%G|%g' -- "$1")
    if [ "${mode_text#?}" != "$2" ] || [ "$octal" != "$(printf '%o' "$((8#$3))")" ] \
        || { [ "$4" != "$user" ] && [ "$4" != "$uid" ]; } \
        || { [ "$5" != "$group" ] && [ "$5" != "$gid" ]; } \
        || { [ $# -ge 6 ] && [ "$(readlink -- "$1")" != "$6" ]; }; then
        printf 'stat_block: %s is not %s %s %s:%s' "$1" "$2" "$3" "$4" "$5"
        return
    fi
    stat -- "$1"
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
ENOENT_LINE="No such file or directory (ENOENT)"
