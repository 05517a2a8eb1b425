#!/bin/bash
# orvane mounts and df: the mount table's directories, sizes in bytes and with -h in aligned
# columns, failing paths among good ones; exact figures on file systems of known size in a
# private mount namespace (root only).
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
start_checks

# The mount directories of /etc/mtab, with the table's octal escapes (\040 for a space) undone.
mtab_dirs() {
    perl -ne '@f = split / /; $f[1] =~ s/\\([0-7]{3})/chr(oct($1))/ge; print "$f[1]\n"' /etc/mtab
}

tool mounts
expect 0 "$(mtab_dirs)" ""

# A path's size is the file system's block size times its blocks; the space available is a
# count that other processes change, so only its form is checked here.
tool df "$tmp" / "$tmp/missing" /proc
[ "$status" = 1 ] || fail "df with a missing path: exit status $status"
[ "$err" = "orvane: $tmp/missing: No such file or directory (ENOENT)" ] \
    || fail "df: wrong error line"
header=$(head -n 1 <<<"$out")
[[ $header =~ ^\ *Size\ \ +Available\ \ Path$ ]] || fail "df: header '$header'"
path_column=$((${#header} - 4))
rows=$(tail -n +2 <<<"$out")
[ "$(wc -l <<<"$rows")" = 3 ] || fail "df: not one row for each good path"
i=0
for p in "$tmp" / /proc; do
    i=$((i + 1))
    row=$(sed -n "${i}p" <<<"$rows")
    read -r size available rest <<<"$row"
    [ "$rest" = "$p" ] && [ "${row:$path_column}" = "$p" ] || fail "df: row '$row' is not aligned for $p"
    [ "$size" = "$(($(stat -f -c "%s * %b" "$p")))" ] || fail "df: size $size of $p"
    [[ $available =~ ^[0-9]+$ ]] && [ "$available" -le "$size" ] \
        || fail "df: available $available of $p"
done

# Without paths: every mounted directory, in a row or in an error line.
tool df
rows=$(tail -n +2 <<<"$out")
while IFS= read -r dir; do
    grep -qxF -- "$dir" <<<"$(sed -E 's/^ *[0-9]+ +[0-9]+  //' <<<"$rows")" \
        || grep -qF -- "orvane: $dir: " <<<"$err" || fail "df: no row and no error for $dir"
done < <(mtab_dirs)

# ---- exact figures: tmpfs of fixed sizes, seen by root and by user 65534
if [ "$(id -u)" != 0 ] || ! unshare -m true 2>/dev/null; then
    echo "SKIPPED: the checks with file systems of known size need root and mount namespaces"
    finish
fi
chmod 0755 "$tmp"
m=$tmp/mnt
mkdir -p "$m/eight" "$m/small" "$m/locked/hidden"
cat >"$tmp/inner.sh" <<INNER
#!/bin/bash
mount -t tmpfs -o size=8m tmpfs "$m/eight" &&
mount -t tmpfs -o size=1500k tmpfs "$m/small" &&
mount -t tmpfs -o size=1m tmpfs "$m/locked/hidden" &&
head -c 1048576 /dev/zero >"$m/eight/one-mebibyte" &&
chmod 0700 "$m/locked" || exit 3
exec "\$@"
INNER
chmod +x "$tmp/inner.sh"
tool_prefix=(unshare -m "$tmp/inner.sh")
tool df "$m/eight" "$m/small" "$m/locked/hidden"
expect 0 "   Size  Available  Path
8388608    7340032  $m/eight
1536000    1536000  $m/small
1048576    1048576  $m/locked/hidden" ""
tool df -h "$m/eight" "$m/small"
expect 0 "Size  Available  Path
8.0M       7.0M  $m/eight
1.5M       1.5M  $m/small" ""

# A mounted directory that user 65534 may not reach is an error line; the others still show.
tool_prefix=(unshare -m "$tmp/inner.sh" "$ORVANE_TEST_SUPPORT/as-nobody.sh")
tool df
[ "$status" = 1 ] || fail "df as 65534: exit status $status"
expect_in "orvane: $m/locked/hidden: Permission denied (EACCES)" err
grep -qE "^ *8388608 +7340032  $m/eight\$" <<<"$out" || fail "df as 65534: no row for $m/eight"
grep -qE "^ *1536000 +1536000  $m/small\$" <<<"$out" || fail "df as 65534: no row for $m/small"

finish
