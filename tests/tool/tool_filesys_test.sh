#!/bin/bash
# orvane mounts and df: the mount table's directories; df against GNU's df, byte for byte in
# the C locale and in C.UTF-8, on the host's table and in a private mount namespace (root only)
# with mount points not valid in UTF-8, bind mounts and an over-mounted device.
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
start_checks

# The mount directories of /etc/mtab, with the table's octal escapes (\040 for a space) undone.
mtab_dirs() {
    perl -ne '@f = split / /; $f[1] =~ s/\\([0-7]{3})/chr(oct($1))/ge; print "$f[1]\n"' /etc/mtab
}

# The host's mount table is shared: other tests mount and unmount meanwhile (coreutils' df
# scripts among them). A reading that differs is taken again, up to TRIES times, and only
# readings that never agree fail.
TRIES=10

for _ in $(seq "$TRIES"); do
    tool mounts
    dirs=$(mtab_dirs)
    [ "$out" = "$dirs" ] && break
done
expect 0 "$dirs" ""

# same ARG...: df ARG... by the tool and by GNU's df, under the commands of tool_prefix, in the
# C locale and in C.UTF-8: exit status, standard output and standard error alike, byte for
# byte (names that are not valid UTF-8 among them).
same() {
    local locale gnu_status gnu_out gnu_err
    for locale in C C.UTF-8; do
        for _ in $(seq "$TRIES"); do
            checked ${tool_prefix[@]+"${tool_prefix[@]}"} env LC_ALL=$locale df "$@"
            gnu_status=$status gnu_out=$(od -An -c <<<"$out") gnu_err=$(od -An -c <<<"$err")
            checked ${tool_prefix[@]+"${tool_prefix[@]}"} env LC_ALL=$locale "$jdk/bin/java" \
                -jar "$ORVANE_JAR" df "$@"
            [ "$status" = "$gnu_status" ] && [ "$(od -An -c <<<"$out")" = "$gnu_out" ] \
                && [ "$(od -An -c <<<"$err")" = "$gnu_err" ] && continue 2
        done
        fail "df $* in $locale: not GNU's (status $gnu_status); GNU's output, then errors:
$gnu_out
$gnu_err"
    done
}

# On the host's table: which file systems df shows and the mount points' order, without the
# figures of file systems others write to meanwhile.
same --output=source,fstype,target
same -a --output=source,target
same --output=target,file "$tmp" / /proc "$tmp/missing"
same -t tmpfs --output=source,fstype,size,target

# ---- file systems of known size in a private mount namespace (root only): mount points not
# valid in UTF-8, a newline in one, bind mounts of the whole and of a part, a device mounted
# over by another, a mount point user 65534 may not reach.
if [ "$(id -u)" != 0 ] || ! unshare -m true 2>/dev/null || ! command -v mkfs.ext2 >/dev/null
then
    echo "SKIPPED: the checks in a private mount namespace need root, unshare and mkfs.ext2"
    finish
fi
chmod 0755 "$tmp"
m=$tmp/mnt
odd=$(printf 'm\363unt p\363int')
newline='new
line'
mkdir -p "$m/eight/part" "$m/small" "$m/$odd" "$m/$newline" "$m/whole" "$m/part" "$m/over" \
    "$m/locked/hidden"
for i in 1 2; do
    head -c 1638400 /dev/zero >"$tmp/blob$i"
    mkfs.ext2 -q -F "$tmp/blob$i" || fail "mkfs.ext2 of blob$i"
done
# Loop devices for the whole test, so that each namespace mounts the same two.
if ! eclipsed=$(losetup -f --show "$tmp/blob1") || ! over=$(losetup -f --show "$tmp/blob2")
then
    fail "no loop devices"
    finish
fi
trap 'losetup -d "$eclipsed" "$over"; chmod -R u+rwx "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
cat >"$tmp/inner.sh" <<INNER
#!/bin/bash
mount -t tmpfs -o size=8m eight "$m/eight" &&
head -c 1048576 /dev/zero >"$m/eight/one-mebibyte" && mkdir "$m/eight/part" &&
mount -t tmpfs -o size=1500k,nr_inodes=300 small "$m/small" &&
mount -t tmpfs -o size=1m "odd \$(printf '\\351')" "$m/$odd" &&
mount -t tmpfs -o size=2m tmpfs "$m/$newline" &&
mount --bind "$m/eight" "$m/whole" && mount --bind "$m/eight/part" "$m/part" &&
mount "$eclipsed" "$m/over" && mount "$over" "$m/over" &&
mount -t tmpfs -o size=1m tmpfs "$m/locked/hidden" && chmod 0700 "$m/locked" || exit 3
exec "\$@"
INNER
chmod +x "$tmp/inner.sh"
tool_prefix=(unshare -m "$tmp/inner.sh")
# The whole table once more, now with the namespace's mounts.
same --output=source,fstype,target
same -a --output=source,fstype,itotal,size,target
ours=("$m/eight" "$m/small" "$m/$odd" "$m/$newline" "$m/whole" "$m/part" "$m/over")
same "${ours[@]}"
same -T --total "${ours[@]}"
same -i --total "${ours[@]}"
same -h "${ours[@]}"
same -H -P "${ours[@]}"
same --output "${ours[@]}"
same -BM --output=target,size,file "$m/$odd/." "$m/eight/one-mebibyte"
same -t tmpfs -x ext2 --total --output=source,size,avail,target
# The over-mounted device: GNU's warning, and the device mounted over it shows as itself.
same "$eclipsed" "$m/over"
same "$m/over" "$over"

# As user 65534: a mount point it may not reach is left out, or an error line when named.
tool_prefix=(unshare -m "$tmp/inner.sh" "$ORVANE_TEST_SUPPORT/as-nobody.sh")
same --output=source,target
same -a --output=source,fstype,size,target
same "$m/eight" "$m/locked/hidden" "$m/small"

finish
