#!/bin/bash
# orvane chown and chgrp as root: by name and by id, the owner alone, the group alone, ids
# without a name, a link's target (a link itself with -h), a user's login group; unknown names
# and usage errors, which must change nothing, with GNU's lines (GNU's programs tell them).
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
start_checks
need_root

d=$tmp/owners
mkdir "$d"
: >"$d/f"
chmod 0644 "$d/f"
chown 0:0 "$d/f"
ln -s f "$d/link"
chown -h 0:0 "$d/link"
nobody=$(getent passwd 65534 | cut -d: -f1)
nogroup=$(getent group 65534 | cut -d: -f1)
# Ids that no user or group has: stat shows them as numbers.
free_uid=4242
while getent passwd "$free_uid" >/dev/null; do free_uid=$((free_uid + 1)); done
free_gid=4343
while getent group "$free_gid" >/dev/null; do free_gid=$((free_gid + 1)); done

owner_of() { stat -c %u:%g "$1"; }

# Two parts (part_case): changes, then refusals; the bodies keep their margin.
if part_case; then
# USER[:GROUP] | ids after
cases=(
    "$nobody|65534:0"
    "0:65534|0:65534"
    ":root|0:0"
    "$nobody:$nogroup|65534:65534"
    "root:0|0:0"
    "$free_uid:$free_gid|$free_uid:$free_gid"
)
for case in "${cases[@]}"; do
    IFS='|' read -r spec ids <<<"$case"
    tool chown "$spec" "$d/f"
    expect 0 "" ""
    [ "$(owner_of "$d/f")" = "$ids" ] || fail "chown $spec gave $(owner_of "$d/f"), expected $ids"
done
tool stat "$d/f"
expect 0 "$(stat_block "$d/f" rw-r--r-- 0644 "$free_uid" "$free_gid")" ""

tool chgrp "$nogroup" "$d/f"
expect 0 "" ""
[ "$(owner_of "$d/f")" = "$free_uid:65534" ] || fail "chgrp by name gave $(owner_of "$d/f")"
tool chgrp 0 "$d/f"
expect 0 "" ""
[ "$(owner_of "$d/f")" = "$free_uid:0" ] || fail "chgrp by id gave $(owner_of "$d/f")"

# A link named changes its target's hands, as GNU's chown does; with -h the link itself.
chown 0:0 "$d/f"
tool chown "$nobody:$nogroup" "$d/link"
expect 0 "" ""
[ "$(owner_of "$d/link")" = 0:0 ] && [ "$(owner_of "$d/f")" = 65534:65534 ] \
    || fail "chown of a link: link $(owner_of "$d/link"), target $(owner_of "$d/f")"
chown 0:0 "$d/f"
tool chown -h "$nobody:$nogroup" "$d/link"
expect 0 "" ""
[ "$(owner_of "$d/link")" = 65534:65534 ] && [ "$(owner_of "$d/f")" = 0:0 ] \
    || fail "chown -h of a link: link $(owner_of "$d/link"), target $(owner_of "$d/f")"
# A link's first read sets its access time: read it before both stats show it.
readlink "$d/link" >/dev/null
tool stat "$d/link"
expect 0 "$(stat_block "$d/link" rwxrwxrwx 0777 "$nobody" "$nogroup" f)" ""

# USER: is the user and their login group.
chown 0:0 "$d/f"
tool chown "$nobody:" "$d/f"
expect 0 "" ""
[ "$(owner_of "$d/f")" = "65534:$(getent passwd 65534 | cut -d: -f4)" ] \
    || fail "chown $nobody: gave $(owner_of "$d/f")"
fi

if part_case; then
# Unknown names are found before anything changes: one line that names the unknown one, exit
# status 1, and no path changes, not even the owner of chown USER:UNKNOWN-GROUP.
: >"$d/g"
chown 0:0 "$d/f" "$d/g"
unknown_cases=(
    "chown no-such-user-h4x"
    "chown $nobody:no-such-group-h4x"
    "chown no-such-user-h4x:$nogroup"
    "chown $free_uid:"
    "chown 65534:"
    "chown 4294967295"
    "chown 4294967296"
    "chown :4294967295"
    "chgrp no-such-group-h4x"
)
for args in "${unknown_cases[@]}"; do
    # GNU's line, in this locale (its quotes are the locale's).
    # shellcheck disable=SC2086
    line=$($args "$d/f" "$d/g" 2>&1)
    # shellcheck disable=SC2086
    tool $args "$d/f" "$d/g"
    expect 1 "" "$line"
    [ "$(owner_of "$d/f") $(owner_of "$d/g")" = "0:0 0:0" ] \
        || fail "$args changed something: $(owner_of "$d/f") $(owner_of "$d/g")"
done
# A missing path fails at its status query; the others are still done.
tool chgrp "$nogroup" "$d/missing" "$d/g"
expect 1 "" "chgrp: cannot access '$d/missing': No such file or directory"
[ "$(owner_of "$d/g")" = 0:65534 ] || fail "chgrp skipped the path after a failing one"

# The library reads an empty name as id 0: the tool changes nothing for one, as GNU's commands
# do (and for chgrp's "keep" id), but still reports a path it cannot reach.
chown 65534:65534 "$d/f"
noop_cases=("chown|" "chown|:" "chgrp|" "chgrp|4294967295")
for case in "${noop_cases[@]}"; do
    IFS='|' read -r command spec <<<"$case"
    tool "$command" "$spec" "$d/f"
    expect 0 "" ""
    tool "$command" "$spec" "$d/missing"
    expect 1 "" "$command: cannot access '$d/missing': No such file or directory"
done
[ "$(owner_of "$d/f")" = 65534:65534 ] || fail "an empty name changed the owner: $(owner_of "$d/f")"
fi

finish
