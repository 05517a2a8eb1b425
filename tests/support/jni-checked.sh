#!/bin/sh
# jni-checked.sh COMMAND...: runs a test's command with every Java VM it starts under the JNI
# checker, however it starts one: a java launcher of any JDK, the tool's launchers, Maven and
# the VMs it forks, a program that creates its VM with JNI_CreateJavaVM. Every HotSpot VM reads
# JAVA_TOOL_OPTIONS, which here turns the checker on and has the VM copy its own output, where
# the checker writes, to a log file of its own. HotSpot prints a warning of the checker and
# carries on; any such warning in a log fails the test, whatever the command's own verdict.
# Each VM also says on standard error that it picked the options up: ORVANE_PICKED_UP holds
# that line, for the tests that compare a VM's standard error to leave out.
logs=$(mktemp -d /tmp/orvane-vm-logs.XXXXXX) || exit 1
trap 'rm -rf "$logs"' EXIT
chmod 0777 "$logs"  # the VMs of user 65534 write theirs too
JAVA_TOOL_OPTIONS="-Xcheck:jni -XX:+UnlockDiagnosticVMOptions -XX:+LogVMOutput -XX:LogFile=$logs/vm-%p.log"
ORVANE_PICKED_UP="Picked up JAVA_TOOL_OPTIONS: $JAVA_TOOL_OPTIONS"
export JAVA_TOOL_OPTIONS ORVANE_PICKED_UP
"$@"
rc=$?
warned=$(grep -l '^WARNING' "$logs"/*.log 2>/dev/null)
if [ -n "$warned" ]; then
    echo "FAILED: the JNI checker warned:"
    # Each warning with the stack the checker printed after it.
    for log in $warned; do grep -A 12 '^WARNING' "$log" | head -n 40; done
    exit 1
fi
exit $rc
