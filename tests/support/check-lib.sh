# shellcheck shell=sh
# Shared by the test scripts (sourced; POSIX sh): how a script skips, fails and looks at the
# output of its last run ($out).

# skip REASON: reports the test skipped (ctest's SKIP_RETURN_CODE), saying why.
skip() {
    echo "skipped: $1"
    exit 77
}

# fail MESSAGE: ends the test as failed, with the last run's output if there is one.
fail() {
    echo "FAILED: $*"
    [ -n "${out:-}" ] && printf '  output:\n%s\n' "$out" | sed 's/^/    /'
    exit 1
}

# expect_in TEXT: the last output holds TEXT.
expect_in() {
    case $out in
        *"$1"*) ;;
        *) fail "no '$1' in the output" ;;
    esac
}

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
