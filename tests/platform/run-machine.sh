#!/bin/sh
# run-machine.sh QEMU LOADER COMMAND...: runs COMMAND, a program of a machine whose programs an
# x86_64 kernel runs by itself (i386, through its dynamic loader LOADER), as it is where this
# kernel runs LOADER, else under QEMU (qemu-i386-static; - for none): a kernel built without
# 32-bit support, or started with ia32_emulation=0, refuses them. Without QEMU there, the test
# reports itself skipped, saying why.
qemu=$1 loader=$2
shift 2
if "$loader" --version >/dev/null 2>&1; then
    exec "$@"
fi
if [ "$qemu" = - ] || [ ! -x "$qemu" ]; then
    echo "skipped: this kernel does not run $loader (no 32-bit support?), and no qemu runs" \
         "it (Debian: qemu-user-static)"
    exit 77
fi
# (Silently: the output of some tests is compared line by line.)
exec "$qemu" "$@"
