#!/bin/bash
# meta-mounts.sh COMMAND...: runs COMMAND in a private mount namespace with a fresh tmpfs
# (ORVANE_TEST_TMPFS, for ACLs and user attributes) and a fresh ext4 file system on a loop
# device (ORVANE_TEST_EXT4, for inode flags and capabilities), both world-writable. Without
# root, a loop device or mkfs.ext4 the test reports itself skipped.
set -eu
if [ "$(id -u)" != 0 ]; then
    echo "SKIPPED: a private mount namespace and a loop device need root" >&2
    exit 77
fi
command -v mkfs.ext4 >/dev/null || { echo "SKIPPED: no mkfs.ext4 (e2fsprogs)" >&2; exit 77; }
if [ -z "${ORVANE_IN_META_NAMESPACE:-}" ]; then
    ORVANE_IN_META_NAMESPACE=1 exec unshare -m --propagation private "$0" "$@"
fi
unset ORVANE_IN_META_NAMESPACE

work=$(mktemp -d /tmp/orvane-meta-XXXXXX)
chmod 755 "$work"
cleanup() {
    umount "$work/ext4" 2>/dev/null || true
    umount "$work/tmpfs" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/tmpfs" "$work/ext4"
mount -t tmpfs -o size=8m,mode=1777 orvane-meta "$work/tmpfs"
mkfs.ext4 -q -F "$work/ext4.img" 16M >/dev/null
if ! mount -o loop "$work/ext4.img" "$work/ext4" 2>"$work/mount.err"; then
    echo "SKIPPED: no loop device to mount an ext4 image on: $(cat "$work/mount.err")" >&2
    exit 77
fi
chmod 1777 "$work/ext4"
export ORVANE_TEST_TMPFS="$work/tmpfs" ORVANE_TEST_EXT4="$work/ext4"
set +e
"$@"
status=$?
set -e
exit "$status"
