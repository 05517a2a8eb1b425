#!/bin/bash
# inject-statfs.sh ERROR WHEN COMMAND...
# Runs COMMAND under strace, which makes statfs fail with ERROR (say ENOSYS)
# at the invocations WHEN (1+2: every odd one) when it names the directory
# ORVANE_INJECTED_PATH, and no other call of the process. The run fails when
# no call was hit at all.
error=$1 when=$2
shift 2

# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
strace_for statfs

dir=$(mktemp -d /tmp/orvane-statfs-XXXXXX) || exit 1
chmod 755 "$dir"
trace=$dir.trace
trap 'rm -rf "$dir" "$trace"' EXIT

ORVANE_INJECTED_PATH=$dir ORVANE_INJECTED_ERROR=$error \
    strace -f -qq $seccomp -o "$trace" -e signal=none -P "$dir" \
    -e trace=statfs -e inject=statfs:error="$error":when="$when" "$@"
rc=$?
injected=$(grep -c 'INJECTED' "$trace")
echo "statfs calls on $dir: $(grep -c 'statfs(' "$trace"), $injected of them failed with $error"
if [ "$rc" = 0 ] && [ "$injected" = 0 ]; then
    echo "FAILED: no statfs call was hit" >&2
    exit 1
fi
exit $rc
