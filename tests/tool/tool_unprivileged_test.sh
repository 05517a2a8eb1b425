#!/bin/bash
# The tool run as the unprivileged user 65534 on files of root: each refusal is one error line
# with the library's reason and the errno's name, and nothing changes.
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

# command arguments | error line after "orvane: "
cases=(
    "chmod 600 $d/f|$d/f: Unknown system error occured. (EPERM: Operation not permitted)"
    "chmod u+s $d/f|$d/f: Unknown system error occured. (EPERM: Operation not permitted)"
    "chown nobody $d/f|$d/f: Could not change ownership of file.  Permission denied. (EPERM: Operation not permitted)"
    "chgrp nogroup $d/f|$d/f: Could not change ownership of file.  Permission denied. (EPERM: Operation not permitted)"
    # -R changes by directory descriptor, with the same reasons
    "chmod -R 600 $d/f|$d/f: Unknown system error occured. (EPERM: Operation not permitted)"
    "chown -R nobody $d/f|$d/f: Could not change ownership of file.  Permission denied. (EPERM: Operation not permitted)"
    "chgrp -R nogroup $d/f|$d/f: Could not change ownership of file.  Permission denied. (EPERM: Operation not permitted)"
    "stat $d/locked/inside|$d/locked/inside: Could not query file for information.  Permission denied. (EACCES: Permission denied)"
    "readlink -v $d/locked/inside|$d/locked/inside: Could not query file for information.  Permission denied. (EACCES: Permission denied)"
    "ln f $d/new-link|$d/new-link: Could not create the link.  Permission denied. (EACCES: Permission denied)"
    "unlink $d/f|$d/f: Could not access symlink for removal.  Permission denied. (EACCES: Permission denied)"
    "df $d/locked/inside|$d/locked/inside: Could not access denoted path for space determination.  Permission denied. (EACCES: Permission denied)"
)
for case in "${cases[@]}"; do
    part_case || continue
    IFS='|' read -r args line <<<"$case"
    # shellcheck disable=SC2086
    tool $args
    [ "$status" = 77 ] && exit 77
    expect 1 "" "orvane: $line"
done
[ "$(stat -c %a:%u:%g "$d/f")" = 644:0:0 ] && [ ! -e "$d/new-link" ] \
    || fail "a refused change changed something"

finish
