#!/bin/bash
# The tool run as the unprivileged user 65534 on files of root: each refusal is one error line
# with the library's reason and the errno's name, and nothing changes.
. "$(dirname "$0")/tool-lib.sh"
need_root

chmod 0755 "$tmp"
d=$tmp/root-owned
mkdir -m 0755 "$d"
echo data >"$d/f"
chmod 0644 "$d/f"
mkdir -m 0700 "$d/locked"
: >"$d/locked/inside"

tool_prefix=("$ORVANE_TEST_SUPPORT/as-nobody.sh")

# command arguments | error line after "orvane: "
cases=(
    "chmod 600 $d/f|$d/f: Operation not permitted (EPERM)"
    "chmod u+s $d/f|$d/f: Operation not permitted (EPERM)"
    "chown nobody $d/f|$d/f: Operation not permitted (EPERM)"
    "chgrp nogroup $d/f|$d/f: Operation not permitted (EPERM)"
    # -R changes by directory descriptor, with the same reasons
    "chmod -R 600 $d/f|$d/f: Operation not permitted (EPERM)"
    "chown -R nobody $d/f|$d/f: Operation not permitted (EPERM)"
    "chgrp -R nogroup $d/f|$d/f: Operation not permitted (EPERM)"
    "df $d/locked/inside|$d/locked/inside: Permission denied (EACCES)"
)
for case in "${cases[@]}"; do
    IFS='|' read -r args line <<<"$case"
    # shellcheck disable=SC2086
    tool $args
    [ "$status" = 77 ] && exit 77
    expect 1 "" "orvane: $line"
done
# ln, stat, readlink and unlink write GNU's lines.
gnu_cases=(
    "stat $d/locked/inside|stat: cannot statx '$d/locked/inside': Permission denied"
    "readlink -v $d/locked/inside|readlink: $d/locked/inside: Permission denied"
    "ln -s f $d/new-link|ln: failed to create symbolic link '$d/new-link': Permission denied"
    "ln $d/f $d/new-link|ln: failed to create hard link '$d/new-link' => '$d/f': Operation not permitted"
    "unlink $d/f|unlink: cannot unlink '$d/f': Permission denied"
)
for case in "${gnu_cases[@]}"; do
    IFS='|' read -r args line <<<"$case"
    # shellcheck disable=SC2086
    tool $args
    expect 1 "" "$line"
done
[ "$(stat -c %a:%u:%g "$d/f")" = 644:0:0 ] && [ ! -e "$d/new-link" ] \
    || fail "a refused change changed something"

finish
