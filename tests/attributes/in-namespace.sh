#!/bin/bash
# in-namespace.sh PROGRAM ARGS...: runs PROGRAM in a private mount namespace in
# which /etc/passwd, /etc/group and /etc/nsswitch.conf are fixture copies with
# extra entries, and ORVANE_FIXTURE_RO names a read-only tmpfs holding a file
# "file" and a link "link". Without root this cannot be done: skipped.
set -eu

if [ "${1-}" != --inside ]; then
    if [ "$(id -u)" != 0 ]; then
        echo "SKIPPED: a private mount namespace needs root" >&2
        exit 77
    fi
    fixture=$(mktemp -d /tmp/orvane-etc-XXXXXX)
    rc=0
    unshare -m --propagation private "$0" --inside "$fixture" "$@" || rc=$?
    rm -rf "$fixture"
    exit $rc
fi

shift
fixture=$1
shift

repeat() { printf "%${2}s" '' | tr ' ' "$1"; }
# Names of 1023 bytes: the longest a name buffer holds.
long_name=$(repeat a 1023)
# A comment of 20000 bytes, and a group of 3000 members: entries that do not
# fit a look-up buffer of 16768 bytes.
wide_gecos=$(repeat g 20000)
members=$(seq -f 'member%04g' 1 3000 | paste -sd, -)

{
    cat /etc/passwd
    echo "424242:x:4343:4343::/nonexistent:/usr/sbin/nologin"
    echo "4294967296:x:4344:4344::/nonexistent:/usr/sbin/nologin"
    echo "99999999999999999999:x:4345:4345::/nonexistent:/usr/sbin/nologin"
    echo "$long_name:x:4346:4346::/nonexistent:/usr/sbin/nologin"
    echo "orvane_wide:x:4347:4347:$wide_gecos:/nonexistent:/usr/sbin/nologin"
    printf 'orvane-\360\237\230\200:x:4348:4348::/nonexistent:/usr/sbin/nologin\n'
    printf 'orvane-\377\376:x:4349:4349::/nonexistent:/usr/sbin/nologin\n'
} >"$fixture/passwd"
{
    cat /etc/group
    echo "orvane_big:x:4350:$members"
    echo "424242:x:4351:"
    echo "$long_name:x:4352:"
    echo "4294967296:x:4353:"
    printf 'orvane-\360\237\230\200:x:4354:\n'
} >"$fixture/group"
printf 'passwd: files\ngroup: files\n' >"$fixture/nsswitch.conf"

for f in passwd group nsswitch.conf; do
    mount --bind "$fixture/$f" "/etc/$f"
done

mkdir "$fixture/ro"
mount -t tmpfs -o size=1m,mode=0755 orvane-ro "$fixture/ro"
: >"$fixture/ro/file"
ln -s file "$fixture/ro/link"
mount -o remount,ro "$fixture/ro"

export ORVANE_FIXTURE_RO=$fixture/ro
exec "$@"
