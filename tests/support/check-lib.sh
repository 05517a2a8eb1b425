# shellcheck shell=bash
# The one library of the test scripts (sourced; bash): how a script skips and fails, the checks
# of its last run's results, and the runs of the tool in real Java VMs. Sourcing it defines
# functions and a few variables of its own (jdk, tool_prefix, part_index, ENOENT_LINE) and
# changes nothing else; start_checks gives a script its temporary directory.
#
# The last run's results: out (its standard output), err (standard error), status, and
# last_command, which `checked` and the tool's runs set; a script may set out itself.

# skip REASON: reports the test skipped (ctest's SKIP_RETURN_CODE), saying why.
skip() {
    echo "skipped: $1"
    exit 77
}

# need_root: skips the test unless it runs as root.
need_root() {
    [ "$(id -u)" = 0 ] || skip "needs root"
}

# fail MESSAGE...: ends the test at once as failed, on standard error, with the last run's
# command, exit status and output where there was one.
fail() {
    {
        echo "FAILED: $*"
        if [ -n "${last_command:-}" ]; then
            echo "  command: $last_command"
            echo "  status:  ${status:-}"
            echo "  stdout:"; printf '%s\n' "${out:-}" | sed 's/^/    | /'
            echo "  stderr:"; printf '%s\n' "${err:-}" | sed 's/^/    | /'
        elif [ -n "${out:-}" ]; then
            printf '  output:\n%s\n' "$out" | sed 's/^/    /'
        fi
    } >&2
    exit 1
}

# expect_in TEXT [out|err]: the last run's standard output (out, the default) or standard error
# (err) holds TEXT; else the test fails.
expect_in() {
    local where=${2:-out} text
    case $where in
        out) text=${out:-} ;;
        err) text=${err:-} ;;
        *) fail "expect_in: '$where' is neither out nor err" ;;
    esac
    case $text in
        *"$1"*) ;;
        *) fail "no '$1' in the standard $([ "$where" = out ] && echo output || echo error)" ;;
    esac
}

# expect STATUS STDOUT STDERR: the last run's exit status and exact output; else the test fails.
expect() {
    [ "$status" = "$1" ] || fail "exit status $status, expected $1"
    [ "$out" = "$2" ] || fail "standard output differs; expected:
$2"
    [ "$err" = "$3" ] || fail "standard error differs; expected:
$3"
}

# start_checks: set -u, and tmp, a fresh temporary directory that is removed when the script
# exits (with the permissions that tests took away given back first), after the commands of
# at_exit, which the script may set (to stop a process it started, say).
start_checks() {
    set -u
    tmp=$(mktemp -d)
    at_exit=
    trap 'eval "$at_exit"; chmod -R u+rwx "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
}

# finish: ends a test whose checks all passed (a failed one has ended it already).
finish() {
    echo "all checks passed"
    exit 0
}

# ---- Runs in Java VMs (the tool's tests)
# Environment: ORVANE_JAVA_HOME (the JDK), ORVANE_JAR (orvane.jar), ORVANE_TEST_SUPPORT
# (tests/support). Every VM runs under -Xcheck:jni (jni-checked.sh), and any "WARNING" line
# fails the run.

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

# checked COMMAND...: runs a command (its output kept in $tmp); sets status, out and err. A
# WARNING line (the JNI checker's or the JDK's) fails the test.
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

# The JDK of the tool and its launchers.
jdk=${ORVANE_JAVA_HOME:-}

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

# part_case: counts one case of the test (in the order met, from 0) and says whether this run
# takes it. ORVANE_TEST_PART=I/N runs the cases I-1, I-1+N, I-1+2N, ...: a test whose cases
# are slow runs in N parts. Unset, every case runs.
part_index=-1
part_case() {
    part_index=$((part_index + 1))
    [ -z "${ORVANE_TEST_PART:-}" ] && return 0
    local i=${ORVANE_TEST_PART%/*} n=${ORVANE_TEST_PART#*/}
    [ $((part_index % n)) -eq $((i - 1)) ]
}

# The error line of a missing operand, for the tool's tests.
# shellcheck disable=SC2034
ENOENT_LINE="No such file or directory (ENOENT)"

# ---- Other tools

# strace_for CALL: skips unless strace can trace processes here; sets seccomp to the option
# that makes strace stop only at the traced calls where the kernel can filter CALL.
strace_for() {
    strace -qq -o /dev/null true 2>/dev/null || skip "strace cannot trace processes here"
    seccomp=--seccomp-bpf
    strace -f -qq $seccomp -o /dev/null -e trace="$1" true 2>/dev/null || seccomp=
}

# require_mvn: skips unless $MVN names a Maven that runs.
require_mvn() {
    # (command -v names a file it found even when that file cannot be run.)
    mvn_path=$(command -v "$MVN") && [ -x "$mvn_path" ] || skip "no Maven ($MVN; Debian: maven)"
}
