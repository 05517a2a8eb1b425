#!/bin/bash
# The tool run as the unprivileged user 65534 on files of root: each refusal is one error line
# (chmod, chown and chgrp: GNU's, with the C library's text; the others: the library's reason
# and the errno's name), and nothing changes.
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
start_checks
need_root

chmod 0755 "$tmp"
d=$tmp/root-owned
mkdir -m 0755 "$d"
echo data >"$d/f"
chmod 0644 "$d/f"
mkdir -m 0700 "$d/locked"
: >"$d/locked/inside"

tool_prefix=("$ORVANE_TEST_SUPPORT/as-nobody.sh")

# command arguments | error line
eperm="': Operation not permitted"
cases=(
    "chmod 600 $d/f|chmod: changing permissions of '$d/f$eperm"
    "chmod u+s $d/f|chmod: changing permissions of '$d/f$eperm"
    "chown nobody $d/f|chown: changing ownership of '$d/f$eperm"
    "chgrp nogroup $d/f|chgrp: changing group of '$d/f$eperm"
    # -R changes by directory descriptor, with the same reasons
    "chmod -R 600 $d/f|chmod: changing permissions of '$d/f$eperm"
    "chown -R nobody $d/f|chown: changing ownership of '$d/f$eperm"
    "chgrp -R nogroup $d/f|chgrp: changing group of '$d/f$eperm"
    # df words its lines as GNU's df: tool_filesys compares them, as this user too
)
for case in "${cases[@]}"; do
    part_case || continue
    IFS='|' read -r args line <<<"$case"
    # shellcheck disable=SC2086
    tool $args
    [ "$status" = 77 ] && exit 77
    expect 1 "" "$line"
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
