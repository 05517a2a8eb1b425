#!/usr/bin/env bash
# chown and chmod of a link named on the command line follow it, as GNU's do, from one
# resolution: the change lands on the file that resolution reached, never on one a second
# resolution would reach. User 65534 flips the link L, in a folder of its own, between a file
# of root's that it wants changed and a harmless one of its own, while root runs
# `chown -v 1 L` and `chmod -v 0600 L` over and over. Each run's -v line names the file it
# read (by its owner or mode before); that file, and only that one, must have changed.
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
start_checks
need_root

runs=${ORVANE_RACE_RUNS:-25}
chmod 0755 "$tmp"
box=$tmp/box
mkdir "$box" && chown 65534:65534 "$box"
precious=$tmp/precious
: >"$precious" && chown 0:0 "$precious" && chmod 0644 "$precious"
# shellcheck disable=SC2016 # the inner shell expands them
setpriv --reuid=65534 --regid=65534 --clear-groups sh -c \
    ': >"$1/harmless"; chmod 0640 "$1/harmless"; ln -s harmless "$1/L"' sh "$box"
# shellcheck disable=SC2016 # the inner shell expands them
setpriv --reuid=65534 --regid=65534 --clear-groups sh -c '
    cd "$1" || exit 1
    while :; do
        ln -sfn "$2" L.new && mv -fT L.new L
        ln -sfn harmless L.new && mv -fT L.new L
    done' sh "$box" "$precious" &
flipper=$!
trap 'kill "$flipper" 2>/dev/null; wait "$flipper" 2>/dev/null; rm -rf "$tmp"' EXIT

# reset: root's file and the harmless one as they started.
reset() {
    chown 0:0 "$precious" && chmod 0644 "$precious"
    chown 65534:65534 "$box/harmless" && chmod 0640 "$box/harmless"
}
facts() { stat -c '%u %a' "$precious" "$box/harmless" | tr '\n' ' '; }
reached=""
for _ in $(seq "$runs"); do
    reset
    tool chown -v 1 "$box/L"
    line=$out$err
    case $line in
        *"from root to 1") want="1 644 65534 640 " reached="$reached root" ;;
        *"from nobody to 1") want="0 644 1 640 " reached="$reached nobody" ;;
        *) fail "chown -v said: $line" ;;
    esac
    [ "$(facts)" = "$want" ] || fail "after '$line': owners and modes are $(facts), not $want"
    reset
    tool chmod -v 0600 "$box/L"
    line=$out$err
    case $line in
        *"from 0644 (rw-r--r--) to 0600 (rw-------)") want="0 600 65534 640 " ;;
        *"from 0640 (rw-r-----) to 0600 (rw-------)") want="0 644 65534 600 " ;;
        *) fail "chmod -v said: $line" ;;
    esac
    [ "$(facts)" = "$want" ] || fail "after '$line': owners and modes are $(facts), not $want"
done
echo "chown reached:$(tr ' ' '\n' <<<"${reached# }" | sort | uniq -c | tr -s ' \n' ' ')"
finish
