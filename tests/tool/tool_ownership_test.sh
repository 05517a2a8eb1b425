#!/bin/bash
# orvane chown and chgrp as root: by name and by id, the owner alone, the group alone, ids
# without a name, a link itself; unknown names; usage errors that must change nothing.
. "$(dirname "$0")/tool-lib.sh"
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

# A link changes hands itself; its target does not.
chown 0:0 "$d/f"
tool chown "$nobody:$nogroup" "$d/link"
expect 0 "" ""
[ "$(owner_of "$d/link")" = 65534:65534 ] && [ "$(owner_of "$d/f")" = 0:0 ] \
    || fail "chown of a link: link $(owner_of "$d/link"), target $(owner_of "$d/f")"
tool stat "$d/link"
expect 0 "$(stat_block "$d/link" rwxrwxrwx 0777 "$nobody" "$nogroup" f)" ""

# Unknown names: the library's reason without an errno name (no system call failed); a
# missing path fails at its status query first. The others are still done.
: >"$d/g"
tool chown no-such-user-h4x "$d/f" "$d/missing"
expect 1 "" "orvane: $d/f: The username passed down does not appear to exist on the system.  Cannot re-assign.
orvane: $d/missing: $ENOENT_LINE"
tool chgrp no-such-group-h4x "$d/f"
expect 1 "" "orvane: $d/f: Problems retrieving GID information.  The string was an invalid GID, and it couldn't be mapped to a groupname, either."
tool chgrp "$nogroup" "$d/missing" "$d/g"
expect 1 "" "orvane: $d/missing: $ENOENT_LINE"
[ "$(owner_of "$d/g")" = 0:65534 ] || fail "chgrp skipped the path after a failing one"

# The library reads an empty name as id 0: the tool refuses it as a usage error.
chown 65534:65534 "$d/f"
usage_cases=(
    "chown||chown: missing user"
    "chown|$nobody:|chown: missing group after ':' in '$nobody:'"
    "chown|:|chown: missing group after ':' in ':'"
    "chgrp||chgrp: missing group"
)
for case in "${usage_cases[@]}"; do
    IFS='|' read -r command spec message <<<"$case"
    tool "$command" "$spec" "$d/f"
    expect 2 "" "orvane: $message
Try 'orvane $command --help' for more information."
done
[ "$(owner_of "$d/f")" = 65534:65534 ] || fail "a usage error changed the owner: $(owner_of "$d/f")"

finish
