# shellcheck shell=bash
# jail-lib.sh: runs the test script that sources it as root in a private mount namespace,
# chrooted into a scratch root, so that a faulty tool (or a GNU program told to follow links)
# can reach nothing of the machine's: the system's folders are bound there read-only, and the
# scratch root, its /tmp and the JVM's log folder are the only places anything can be written.
#
# A test sources this file first, before check-lib.sh, and calls jail_stage "$0"; then, after
# check-lib.sh and start_checks, jail_enter "$0". Everything after jail_enter runs jailed, with / the scratch
# root (checked by a mark the outer stage leaves there).
jail_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The mark that says / is the scratch root.
JAIL_MARK=/.orvane-jail

# jail_stage SELF: in the new namespace's mount stage, makes the scratch root's mounts and
# starts SELF jailed; in any other stage it returns.
jail_stage() {
    [ "${ORVANE_JAIL_STAGE:-}" = mounts ] || return 0
    set -eu
    local self jail dir top node path logs
    self=$(realpath "$1")
    jail=$ORVANE_JAIL_ROOT
    for dir in /usr /etc /proc /sys; do jail_bind "$jail" "$dir"; done
    for top in /bin /sbin /lib /lib32 /lib64 /libx32; do
        if [ -L "$top" ]; then
            ln -s "$(readlink "$top")" "$jail$top"
        elif [ -d "$top" ]; then
            jail_bind "$jail" "$top"
        fi
    done
    mkdir -p "$jail/dev"
    for node in null zero random urandom; do jail_bind "$jail" "/dev/$node"; done
    ln -s /proc/self/fd "$jail/dev/fd"
    # What the test runs from: the tool's jar, the JDK, the tests' folder and tests/support.
    # (The JNI checker's logs are written from inside.)
    for path in "$(dirname "$ORVANE_JAR")" "$ORVANE_JAVA_HOME" "$jail_here" \
        "$ORVANE_TEST_SUPPORT"; do
        path=$(realpath "$path")
        case $path in
            /usr/* | /etc/*) ;;
            *) [ -e "$jail$path" ] || jail_bind "$jail" "$path" ;;
        esac
    done
    logs=$(sed -n 's/.*-XX:LogFile=\([^ ]*\)\/vm-%p\.log.*/\1/p' <<<"${JAVA_TOOL_OPTIONS:-}")
    [ -z "$logs" ] || jail_bind "$jail" "$logs" rw
    exec chroot "$jail" /usr/bin/env ORVANE_JAIL_STAGE=jailed "$self"
}

# jail_bind JAIL SOURCE [rw]: SOURCE at the same path under the scratch root, read-only unless
# rw.
jail_bind() {
    if [ -d "$2" ]; then mkdir -p "$1$2"; else touch "$1$2"; fi
    mount --bind "$2" "$1$2"
    [ "${3:-}" = rw ] || mount -o remount,bind,ro "$1$2"
}

# jail_enter SELF: outside (in $tmp, which the test library makes), runs SELF again jailed (as root, skipping without a mount
# namespace) and exits with its status; jailed, checks that / is the scratch root.
jail_enter() {
    if [ "${ORVANE_JAIL_STAGE:-}" = jailed ]; then
        [ "$(cat "$JAIL_MARK" 2>/dev/null)" = scratch ] || {
            echo "FAILED: not in the scratch root" >&2
            exit 1
        }
        return 0
    fi
    need_root
    if ! unshare -m true 2>/dev/null; then
        skip "no private mount namespace here (unshare -m)"
    fi
    # shellcheck disable=SC2154 # tmp: the test library's
    local jail=$tmp/root status
    mkdir -p "$jail/tmp"
    chmod 1777 "$jail/tmp"
    echo scratch >"$jail$JAIL_MARK"
    ORVANE_JAIL_STAGE=mounts ORVANE_JAIL_ROOT=$jail unshare -m --propagation private "$1"
    status=$?
    # The mounts were the namespace's own; should one still show here, nothing is removed.
    if grep -qF " $jail" /proc/self/mountinfo; then
        trap - EXIT
        echo "FAILED: mounts left under $jail" >&2
        exit 1
    fi
    exit "$status"
}
