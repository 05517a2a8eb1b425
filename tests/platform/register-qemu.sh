#!/bin/bash
# register-qemu-aarch64.sh: lets the kernel run aarch64 programs through
# qemu-aarch64-static (binfmt_misc, with Debian's standard qemu-aarch64 line),
# so that an arm64 JVM, the JVMs it starts and the tool's launchers run as if
# native; then runs arm64's dynamic loader to show that it works. Does nothing
# when the entry is there already; mounts binfmt_misc when it is not mounted.
set -eu
dir=/proc/sys/fs/binfmt_misc
conf=/usr/lib/binfmt.d/qemu-aarch64.conf

if [ ! -e "$dir/qemu-aarch64" ]; then
    [ -f "$conf" ] || { echo "no $conf (Debian: qemu-user-static)"; exit 1; }
    if [ ! -e "$dir/register" ]; then
        mount -t binfmt_misc binfmt_misc "$dir" ||
            { echo "cannot mount binfmt_misc on $dir (needs root)"; exit 1; }
    fi
    # Another run may register at the same moment: what counts is the entry.
    grep -v '^#' "$conf" >"$dir/register" 2>/dev/null || true
    [ -e "$dir/qemu-aarch64" ] || { echo "could not register qemu-aarch64 in $dir"; exit 1; }
fi
if ! grep -qx enabled "$dir/qemu-aarch64"; then
    echo 1 >"$dir/qemu-aarch64"
fi
/lib/ld-linux-aarch64.so.1 --version | head -n 1
