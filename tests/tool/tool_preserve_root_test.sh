#!/bin/bash
# --preserve-root refuses / however the operand spells it, with GNU's lines and status, before
# any change: the start the walk read is compared with / by device and inode, so a link
# operand (which -R does not follow) is the link itself, and a bind mount of / is /.
#
# A tool that failed to refuse would change every file it reaches from /: so every run, the
# tool's and GNU's, is made jailed, in a private mount namespace whose / is a scratch root with
# the system's folders bound read-only (jail-lib.sh).
# shellcheck source=jail-lib.sh
. "$(dirname "$0")/jail-lib.sh"
jail_stage "$0"
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
start_checks
jail_enter "$0"

ln -s / "$tmp/rootlink"
# Mode, ids and change time: a mode or owner written back unchanged would still move the last.
before=$(stat -c %a:%u:%g:%z /)

# gnu COMMAND ARG...: GNU's command with --preserve-root, its status and standard error kept.
gnu() {
    local cmd=$1
    shift
    gnu_err=$("$cmd" --preserve-root "$@" 2>&1 >/dev/null)
    gnu_status=$?
}

# The same run of the tool and of GNU: same status, same lines.
compare() {
    # shellcheck disable=SC2086
    tool "$@"
    gnu "$@"
    [ "$status" = "$gnu_status" ] && [ "$err" = "$gnu_err" ] && [ -z "$out" ] \
        || fail "$*: status $status, GNU's $gnu_status; GNU said: $gnu_err"
}

for spelling in / // /. /tmp/.. /./tmp/../ "$tmp/rootlink/"; do
    compare chmod -R 700 "$spelling"
    compare chown -R 1 "$spelling"
    compare chgrp -R 1 "$spelling"
done
[ "$(stat -c %a:%u:%g:%z /)" = "$before" ] || fail "/ changed: $(stat -c %a:%u:%g:%z /)"

# A link to / named: chmod -R follows it, as chown -R -H and -L do, and refuses.
compare chmod -R 700 "$tmp/rootlink"
compare chown -R -H 1 "$tmp/rootlink"
compare chgrp -R -L 1 "$tmp/rootlink"
[ "$(stat -c %a:%u:%g:%z /)" = "$before" ] || fail "/ changed: $(stat -c %a:%u:%g:%z /)"

# The link itself, as chown -R takes it without -H: its owner changes, nothing is refused.
compare chown -R 1 "$tmp/rootlink"
[ "$(stat -c %u "$tmp/rootlink")" = 1 ] || fail "chown -R of a link: the link did not change"

# A bind mount of / is / by device and inode (the jail's namespace is its own, so the mount
# goes with it).
mkdir "$tmp/bind"
mount --bind / "$tmp/bind" || fail "no bind mount of / in the jail"
tool chmod -R 700 "$tmp/bind"
expect 1 "" "chmod: it is dangerous to operate recursively on '$tmp/bind' (same as '/')
chmod: use --no-preserve-root to override this failsafe"
umount "$tmp/bind"
[ "$(stat -c %a:%u:%g:%z /)" = "$before" ] || fail "/ changed: $(stat -c %a:%u:%g:%z /)"
finish
