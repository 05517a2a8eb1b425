#!/usr/bin/env bash
# chmod -R and chown -R of a chain of 100,000 directories reach its leaf with the default
# thread stack under a limit of 64 open descriptors, run by java -jar and by the source tree's
# launcher (whose class-data archive has the VM open the jar only when a class is first
# needed): every directory and the leaf changed, status 0, nothing on standard error, as GNU's
# chmod -R and chown -R do. The ownership change (root only) is made after each directory's
# entries, through its parent's descriptor reopened.
#
# Environment: as check-lib.sh's tool runs, plus ORVANE_MAKE_CHAIN (the make-chain program).
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
start_checks

chain=$tmp/chain
mkdir "$chain"
"$ORVANE_MAKE_CHAIN" "$chain" 100000 || fail "make-chain failed"
few=(prlimit --nofile=64 --)
tool_prefix=("${few[@]}")

# run HOW ARG...: the tool under the limit, by java -jar (HOW = jar) or the launcher.
run() {
    local how=$1
    shift
    if [ "$how" = jar ]; then
        tool "$@"
    else
        launcher "${few[@]}" env ORVANE_BUILD_DIR="$ORVANE_BUILD" "$ORVANE_SOURCE/orvane" "$@"
    fi
}

# unchanged WHAT FIND-TEST...: fails naming the first file of the chain, its own directory and
# the leaf included, that the find test does not match (GNU's find walks any depth).
unchanged() {
    local what=$1 first
    shift
    first=$(find "$chain" ! "$@" -print -quit) || fail "$what: find failed"
    [ -z "$first" ] || fail "$what left ...${first: -60} unchanged"
}

# Each way once with each command, the second undoing the first's ownership.
for how in jar launcher; do
    mode=700 ids=65534:65533
    if [ "$how" = launcher ]; then
        mode=751 ids=0:0
    fi
    run "$how" chmod -R "$mode" "$chain"
    expect 0 "" ""
    unchanged "$how: chmod -R $mode" -perm "$mode"
    if [ "$(id -u)" = 0 ]; then
        run "$how" chown -R "$ids" "$chain"
        expect 0 "" ""
        unchanged "$how: chown -R $ids" -user "${ids%:*}" -group "${ids#*:}"
    fi
done
finish
