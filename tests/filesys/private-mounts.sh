#!/bin/sh
# private-mounts.sh [--etc] [--tmpfs SIZE] [--extra-mounts N] [--as-nobody] COMMAND...
# Runs COMMAND in a private mount namespace:
#   --etc        /etc is a copy of the real one whose mtab is no link, so the
#                command may write its own table; ORVANE_FIXTURE_ETC names the copy.
#   --tmpfs SIZE a fresh tmpfs of SIZE (world-writable), named by ORVANE_TEST_TMPFS.
#   --extra-mounts N  N more small tmpfs mounts, so that the mount table is long.
#   --as-nobody  COMMAND runs as uid and gid 65534 with no supplementary groups, through
#                as-nobody.sh (from a world-readable copy of the trees).
# Mount namespaces need root: without it the test reports itself skipped.
set -eu
if [ "$(id -u)" != 0 ]; then
    echo "SKIPPED: a private mount namespace needs root" >&2
    exit 77
fi
if [ -z "${ORVANE_IN_PRIVATE_NAMESPACE:-}" ]; then
    ORVANE_IN_PRIVATE_NAMESPACE=1 exec unshare -m --propagation private "$0" "$@"
fi
unset ORVANE_IN_PRIVATE_NAMESPACE

etc=no tmpfs_size='' extra=0 as_nobody=no
while [ $# -gt 0 ]; do
    case $1 in
    --etc) etc=yes; shift ;;
    --tmpfs) tmpfs_size=$2; shift 2 ;;
    --extra-mounts) extra=$2; shift 2 ;;
    --as-nobody) as_nobody=yes; shift ;;
    *) break ;;
    esac
done

work=$(mktemp -d /tmp/orvane-mounts-XXXXXX)
chmod 755 "$work"
cleanup() {
    if [ "$etc" = yes ]; then umount /etc 2>/dev/null || true; fi
    if [ -n "$tmpfs_size" ]; then umount "$work/tmpfs" 2>/dev/null || true; fi
    for m in "$work"/extra/*; do umount "$m" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

if [ "$etc" = yes ]; then
    cp -a /etc "$work/etc"
    rm -f "$work/etc/mtab"
    : >"$work/etc/mtab"
    mount --bind "$work/etc" /etc
    export ORVANE_FIXTURE_ETC="$work/etc"
fi
if [ -n "$tmpfs_size" ]; then
    mkdir "$work/tmpfs"
    mount -t tmpfs -o "size=$tmpfs_size,mode=1777" orvane-test "$work/tmpfs"
    export ORVANE_TEST_TMPFS="$work/tmpfs"
fi
i=0
while [ "$i" -lt "$extra" ]; do
    i=$((i + 1))
    mkdir -p "$work/extra/$i"
    mount -t tmpfs -o size=64k "orvane-extra-$i" "$work/extra/$i"
done

rc=0
if [ "$as_nobody" = yes ]; then
    "$(dirname "$0")/../support/as-nobody.sh" "$@" || rc=$?
else
    "$@" || rc=$?
fi
exit $rc
