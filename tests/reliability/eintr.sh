#!/bin/bash
# eintr.sh PROGRAM TEST SYSCALLS WHEN INJECTED COMPLETED
#
# Runs the GoogleTest TEST of PROGRAM (a native test with its JVM) under
# strace, which makes the system calls SYSCALLS (a comma list, say
# chmod,fchmodat) fail with EINTR at the invocations WHEN (1 for the first,
# 1..2000 for the first 2000) when they name ORVANE_FAULT_DIR/target, and no
# other call of the process. Afterwards the trace must show exactly INJECTED
# injected and COMPLETED completed calls of SYSCALLS on that path: a repeated
# call completes once after its last injection, one that is made once never
# completes.
program=$1 test=$2 syscalls=$3 when=$4 injected=$5 completed=$6

# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
strace_for getpid

dir=$(mktemp -d /tmp/orvane-eintr-XXXXXX) || exit 1
trace=$dir.trace
trap 'rm -rf "$dir" "$trace"' EXIT

ORVANE_FAULT_DIR=$dir strace -f -qq $seccomp -o "$trace" -e signal=none -P "$dir/target" \
    -e trace="$syscalls" -e inject="$syscalls":error=EINTR:when="$when" \
    "$program" --gtest_filter="$test"
rc=$?

got_injected=$(grep -c '(INJECTED)' "$trace")
got_completed=$(grep -E ' = ' "$trace" | grep -vc '(INJECTED)')
echo "$syscalls on $dir/target: $got_injected injected, $got_completed completed"
if [ "$got_injected" != "$injected" ] || [ "$got_completed" != "$completed" ]; then
    echo "FAILED: expected $injected injected and $completed completed; the trace:" >&2
    head -n 20 "$trace" >&2
    exit 1
fi
exit $rc
