#!/bin/bash
# The links that ln -L and stat -L follow are resolved once, and the act is done on the file
# that one resolution reached. Another user swaps each link between two files, a and b, as
# fast as it can while the tool runs: every hard link ln -L makes is a new name of a or of b
# (never a link itself), and every line stat -L prints holds the inode, size and birth time of
# one and the same file (a's or b's), never a mix of both, which a second resolution of the
# name for some of the facts could give.
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
start_checks
need_root

# The other user reaches the folder through the test's own.
chmod 0711 "$tmp"
d=$tmp/race
mkdir -p "$d/made"
printf a >"$d/a"
# Another birth time, size and inode.
sleep 0.05
printf bb >"$d/b"
chmod 0644 "$d/a" "$d/b"
links=()
for i in $(seq 40); do
    ln -s a "$d/L$i"
    links+=("$d/L$i")
done
chown 65534:65534 "$d"
chmod 0755 "$d"

# swap: user 65534 retargets each link between a and b by rename, until told to stop.
setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/python3 - "$d" <<'SWAP' &
import os, sys
d = sys.argv[1]
for n in range(200000):
    if os.path.exists(os.path.join(d, "stop")):
        break
    i = n % 40 + 1
    tmp = os.path.join(d, ".t%d" % i)
    os.symlink("a" if n // 40 % 2 else "b", tmp)
    os.rename(tmp, os.path.join(d, "L%d" % i))
SWAP
swapper=$!
# stop: the swaps end (also when the test ends early), before the folder is removed.
stop() {
    touch "$d/stop"
    wait "$swapper"
}
trap 'stop; chmod -R u+rwx "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
# The swaps have begun once a link leads to b.
swapping=
for _ in $(seq 100); do
    [ "$(readlink "$d/L1")" = b ] && swapping=yes && break
    sleep 0.05
done
[ -n "$swapping" ] || fail "user 65534 swaps no link"

facts() {
    stat -c '%i %s %W.%.9W' "$1"
}
fa=$(facts "$d/a")
fb=$(facts "$d/b")

# stat -L: one run over every link, many times over.
operands=()
for _ in $(seq 10); do
    operands+=("${links[@]}")
done
tool stat -L -c '%i %s %W.%.9W' "${operands[@]}"
[ "$status" = 0 ] && [ -z "$err" ] || fail "stat -L: status $status: $err"
seen_a=0 seen_b=0
while read -r line; do
    case $line in
        "$fa") seen_a=$((seen_a + 1)) ;;
        "$fb") seen_b=$((seen_b + 1)) ;;
        *) fail "stat -L mixed two files' facts: '$line' (a: '$fa', b: '$fb')" ;;
    esac
done <<<"$out"
[ $((seen_a + seen_b)) = ${#operands[@]} ] || fail "stat -L: $((seen_a + seen_b)) lines"

# ln -L: a hard link to what each link reached, in one run.
tool ln -L -t "$d/made" "${links[@]}"
[ "$status" = 0 ] && [ -z "$err" ] || fail "ln -L: status $status: $err"
ia=$(stat -c %i "$d/a")
ib=$(stat -c %i "$d/b")
for i in $(seq 40); do
    m=$d/made/L$i
    [ -f "$m" ] && [ ! -L "$m" ] || fail "ln -L made no hard link to a file: $m"
    im=$(stat -c %i "$m")
    [ "$im" = "$ia" ] || [ "$im" = "$ib" ] || fail "ln -L linked another file: $m"
done
[ "$(cat "$d/a")" = a ] && [ "$(cat "$d/b")" = bb ] \
    || fail "a or b changed"
echo "stat -L saw a $seen_a and b $seen_b times"
[ "$seen_a" -gt 0 ] && [ "$seen_b" -gt 0 ] || echo "NOTE: the swaps did not reach stat -L's run"
finish
