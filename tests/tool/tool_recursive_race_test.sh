#!/usr/bin/env bash
# chmod -R, chown -R and chgrp -R while a directory of the tree is swapped, over and over, for a
# link to a directory outside it (renameat2 RENAME_EXCHANGE by exchange-loop): nothing outside
# the tree may change, not its mode, owner, group or change time. A walk by path changes the
# outside files within a few runs; GNU's chmod -R does too.
#
# Environment: that of check-lib.sh's tool runs, plus ORVANE_EXCHANGE (the exchange-loop
# program) and, to bound the time, ORVANE_RACE_SECONDS (per command, 3 by default).
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
start_checks
need_root

seconds=${ORVANE_RACE_SECONDS:-3}
att=$tmp/att
outside=$tmp/outside
# The same names inside and outside, so that a path through the link names an outside file.
for dir in "$att/d" "$outside"; do
    mkdir -p "$dir/sub"
    for i in $(seq 1 200); do : >"$dir/f$i"; done
    : >"$dir/sub/g"
done
chmod 0755 "$outside" "$outside/sub"
chmod 0644 "$outside"/f* "$outside/sub/g"
ln -s "$outside" "$att/swap"
snapshot() { find "$outside" -exec stat -c '%n %a %u %g %z' {} + | sort; }
before=$(snapshot)

"$ORVANE_EXCHANGE" "$att/d" "$att/swap" >"$tmp/exchange.out" 2>&1 &
exchanger=$!
# A failed check ends the test at once: the loop stops with it.
at_exit="kill $exchanger 2>/dev/null; wait $exchanger 2>/dev/null"
for _ in $(seq 100); do
    grep -q swapping "$tmp/exchange.out" && break
    sleep 0.05
done
grep -q swapping "$tmp/exchange.out" || fail "the exchange loop did not start"

# Each command runs for the time given, in as many runs as fit. chmod -v tells when the walk
# found the real directory under the link's name, or the link under the directory's: the
# exchange ran during the walks.
swapped_runs=0
for command in "chmod -Rv 777" "chmod -Rv 700" "chown -Rv 65534:65534" "chgrp -Rv 65534"; do
    runs=0
    end=$((SECONDS + seconds))
    while [ "$SECONDS" -lt "$end" ] || [ "$runs" -lt 2 ]; do
        # shellcheck disable=SC2086 # the command's words
        tool $command "$att"
        runs=$((runs + 1))
        case $out in
            *"mode of '$att/swap' "* | *"symbolic link '$att/d' "*)
                swapped_runs=$((swapped_runs + 1)) ;;
        esac
        [ "$status" -le 1 ] || fail "$command: exit status $status"
    done
    after=$(snapshot)
    if [ "$after" != "$before" ]; then
        fail "$command changed files outside the tree in $runs runs:
$(diff <(echo "$before") <(echo "$after") | head -20)"
    fi
    echo "$command: $runs runs, outside unchanged"
done

# On a loaded machine the exchange may not have met any walk yet: go on with chmod until one
# does, for at most 30 more seconds, and check the outside again.
end=$((SECONDS + 30))
while [ "$swapped_runs" -eq 0 ] && [ "$SECONDS" -lt "$end" ]; do
    tool chmod -Rv 777 "$att"
    case $out in
        *"mode of '$att/swap' "* | *"symbolic link '$att/d' "*)
            swapped_runs=$((swapped_runs + 1)) ;;
    esac
    [ "$status" -le 1 ] || fail "chmod -Rv 777: exit status $status"
done
[ "$(snapshot)" = "$before" ] || fail "chmod -Rv 777 changed files outside the tree"
[ "$swapped_runs" -gt 0 ] || fail "no walk met the exchanged directory"
kill "$exchanger"
wait "$exchanger" 2>/dev/null
finish
