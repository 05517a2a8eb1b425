#!/bin/bash
# register-qemu.sh QEMU [LOADER]: lets the kernel run the programs of another
# machine through qemu-QEMU-static (binfmt_misc, with Debian's standard
# qemu-QEMU line), so that its JVM, the JVMs it starts and the tool's
# launchers run as if native; then runs that machine's dynamic loader LOADER
# (when given) to show that it works. Does nothing when the entry is there
# already; mounts binfmt_misc when it is not mounted.
set -eu
qemu=$1 loader=${2:-}
dir=/proc/sys/fs/binfmt_misc
conf=/usr/lib/binfmt.d/qemu-$qemu.conf

if [ ! -e "$dir/qemu-$qemu" ]; then
    [ -f "$conf" ] || { echo "no $conf (Debian: qemu-user-static)"; exit 1; }
    if [ ! -e "$dir/register" ]; then
        mount -t binfmt_misc binfmt_misc "$dir" ||
            { echo "cannot mount binfmt_misc on $dir (needs root)"; exit 1; }
    fi
    # Another run may register at the same moment: what counts is the entry.
    grep -v '^#' "$conf" >"$dir/register" 2>/dev/null || true
    [ -e "$dir/qemu-$qemu" ] || { echo "could not register qemu-$qemu in $dir"; exit 1; }
fi
if ! grep -qx enabled "$dir/qemu-$qemu"; then
    echo 1 >"$dir/qemu-$qemu"
fi
[ -z "$loader" ] || "$loader" --version | head -n 1
