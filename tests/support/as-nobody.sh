#!/bin/sh
# Runs a command as the unprivileged user 65534 with no supplementary groups.
# Without root that cannot be done: the test reports itself skipped.
if [ "$(id -u)" != 0 ]; then
    echo "SKIPPED: running as another user needs root" >&2
    exit 77
fi
exec setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
