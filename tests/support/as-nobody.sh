#!/bin/sh
# Runs a command as the unprivileged user 65534 with no supplementary groups.
# Without root that cannot be done: the test reports itself skipped. So it
# does when the build lies below a directory that other users may not search
# (a checkout under /root, say), since user 65534 could not even start it.
if [ "$(id -u)" != 0 ]; then
    echo "SKIPPED: running as another user needs root" >&2
    exit 77
fi
as_nobody="setpriv --reuid=65534 --regid=65534 --clear-groups"
if ! $as_nobody test -x "$1" -a -r . 2>/dev/null; then
    echo "SKIPPED: user 65534 cannot reach $1 or $(pwd)" >&2
    exit 77
fi
exec $as_nobody "$@"
