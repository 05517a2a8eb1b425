#!/bin/bash
# orvane getfacl, setfacl, getfattr, setfattr, lsattr, chattr, getcap and setcap against
# Debian's acl, attr, e2fsprogs and libcap2-bin on the same files: ACLs and user attributes on
# a tmpfs, inode flags and capabilities on an ext4 image, in a private mount namespace
# (tests/metadata/meta-mounts.sh). Reads must print the same bytes; changes made by each on
# twin files must read back the same through Debian's tools; refusals change nothing. Names
# that are not valid UTF-8 or hold a newline print as Debian's tools print them, error lines
# are theirs after "orvane: ", and setfacl -R changes nothing outside its tree while a
# directory of it is exchanged for a link to the outside (ORVANE_EXCHANGE, exchange-loop).
if [ -z "${ORVANE_TEST_EXT4:-}" ]; then
    exec "$(dirname "$0")/../metadata/meta-mounts.sh" "$0" "$@"
fi
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
start_checks
for t in getfacl getfattr lsattr getcap; do
    command -v "$t" >/dev/null || { echo "SKIPPED: no $t (scripts/install-deps.sh)" >&2; exit 77; }
done
nobody=$(getent passwd 65534 | cut -d: -f1)
nogroup=$(getent group 65534 | cut -d: -f1)

# fixture DIR: the same files each time: ACLs and attributes under DIR/t (DIR is on the
# tmpfs), flags and capabilities under DIR/e, a link to a folder of the ext4 file system.
fixture() {
    local ext4
    ext4=$ORVANE_TEST_EXT4/$(basename "$1")
    chattr -R -i "$ext4" 2>/dev/null
    rm -rf "$1" "$ext4"
    mkdir -p "$1/t/d/sub" "$ext4/d"
    ln -s "$ext4" "$1/e"
    : >"$1/t/f"; : >"$1/t/d/f"; : >"$1/t/plain"; : >"$1/e/f"; : >"$1/e/prog"; : >"$1/e/d/g"
    chmod 0644 "$1/t/f" "$1/t/d/f" "$1/t/plain"
    chmod 4755 "$1/e/prog"
    setfacl -m "u:$nobody:rwx,g:daemon:r,m::r" "$1/t/f"
    setfacl -m u:daemon:rw "$1/t/d/f"
    setfacl -d -m "u:$nobody:rx,g::w" "$1/t/d"
    setfattr -n user.text -v hello "$1/t/f"
    setfattr -n user.bin -v 0x00ff1002 "$1/t/f"
    setfattr -n user.quoted -v '"a\"b\\c\012"' "$1/t/f"
    setfattr -n user.empty "$1/t/f"
    chattr +dA "$1/e/f"
    setcap cap_net_raw,cap_net_admin+ep "$1/e/prog"
    setcap -n 1000 cap_chown=ei "$1/e/d/g"
}

base=$ORVANE_TEST_TMPFS
fixture "$base/r"
ln -s f "$base/r/t/link"
mkfifo "$base/r/e/fifo"
cd "$base/r" || exit 1

# Each line: a command that Debian's tool and orvane run on the same files; standard output
# and exit status must be the same.
reads=(
    "getfacl t/f"
    "getfacl --omit-header t/f t/plain t/d"
    "getfacl -d t/d"
    "getfacl t/link"
    "getfattr -d t/link"
    "getfacl -R t/d"
    "getfacl e/prog"
    "getfattr -d t/f"
    "getfattr -d -m - t/f"
    "getfattr -d -m ^user\.t t/f"
    "getfattr -n user.quoted t/f"
    "getfattr -d t/plain"
    "lsattr e/f e/prog"
    "lsattr e/d"
    "lsattr -d e/d"
    "getcap e/prog e/d/g e/f"
    "getcap -n e/prog e/d/g"
)
for c in "${reads[@]}"; do
    read -ra words <<<"$c"
    expected=$("${words[@]}" 2>/dev/null); expected_status=$?
    tool "${words[@]}"
    [ "$out" = "$expected" ] || fail "$c: output differs from Debian's:
$expected"
    [ "$status" = "$expected_status" ] || fail "$c: status $status, Debian's $expected_status"
done

# Each line: a change|what reads it back. Debian's tool changes one fixture, orvane a twin;
# Debian's reader must then print the same for both.
changes=(
    "setfacl -m u:daemon:rw,g:$nogroup:x t/plain|getfacl t/plain"
    "setfacl -m m::rwx t/f|getfacl t/f"
    "setfacl -x u:$nobody t/f|getfacl t/f"
    "setfacl -x m t/d/f|getfacl t/d/f"
    "setfacl -b t/f|getfacl t/f"
    "setfacl --set u::rw,g::r,o::-,u:daemon:r t/f|getfacl t/f"
    "setfacl -m d:u:daemon:r t/d/sub|getfacl t/d/sub"
    "setfacl -d -m g:daemon:rwx t/d|getfacl t/d"
    "setfacl -k t/d|getfacl t/d"
    "setfacl -R -m u:daemon:x t/d|getfacl -R t/d"
    "setfattr -n user.new -v 0x414243 t/plain|getfattr -d t/plain"
    "setfattr -n user.text -v \"tab\\011\" t/f|getfattr -d t/f"
    "setfattr -n user.b64 -v 0sAAEC t/f|getfattr -d t/f"
    "setfattr -x user.text t/f|getfattr -d t/f"
    "setfattr -n user.via -v link t/link|getfattr -d t/f"
    "setfacl -m u:daemon:x t/link|getfacl t/f"
    "chattr +i e/f|lsattr e/f"
    "chattr -dA e/f|lsattr e/f"
    "chattr =S e/f|lsattr e/f"
    "setcap cap_sys_admin,cap_kill=eip e/f|getcap e/f"
    "setcap =ep e/prog|getcap e/prog"
    "setcap cap_chown,cap_kill=p e/prog|getcap e/prog"
    "setcap -n 1000 cap_chown=ei e/f|getcap -n e/f"
    "setcap -r e/prog|getcap e/prog"
)
for c in "${changes[@]}"; do
    change=${c%%|*} reader=${c#*|}
    read -ra words <<<"$change"
    read -ra read_words <<<"$reader"
    fixture "$base/deb"; fixture "$base/orv"
    ln -s f "$base/deb/t/link"; ln -s f "$base/orv/t/link"
    (cd "$base/deb" && "${words[@]}" >/dev/null 2>&1)
    cd "$base/orv" || exit 1
    tool "${words[@]}"
    [ "$status" = 0 ] || fail "$change: status $status"
    mine=$("${read_words[@]}" 2>&1)
    theirs=$(cd "$base/deb" && "${read_words[@]}" 2>&1)
    [ "$mine" = "$theirs" ] || fail "$change: reads back differently from Debian's change:
$theirs
orvane's:
$mine"
    cd "$base/r" || exit 1
done

# Refusals: a clear error naming the offending part, status 1, nothing changed.
refusals=(
    "setfacl -m u:$nobody:rwq t/f|'q' is no permission"
    "setfacl -m u:no-such-user-here:r t/f|no user named \"no-such-user-here\""
    "setfacl -m x::r t/f|unknown tag \"x\""
    "setfacl --set u:$nobody:r t/f|without a user:: entry"
    "setfacl -m d:u:daemon:r t/f|Only directories can have default ACLs"
    "setcap cap_no_such+ep e/f|unknown capability \"cap_no_such\""
    "setcap cap_chown+e e/f|effective set is empty or all its others"
    "chattr +q e/f|invalid flag 'q'"
    "chattr +C e/f|Operation not supported while setting flags on e/f (flags +C)"
    "lsattr e/fifo|a fifo has no inode flags"
    "chattr +i t/link|a symbolic link has no inode flags"
)
for c in "${refusals[@]}"; do
    change=${c%%|*} message=${c#*|}
    read -ra words <<<"$change"
    before=$(getfacl -R t e 2>/dev/null; getfattr -R -d t 2>/dev/null; lsattr -R e 2>/dev/null;
        getcap e/f e/prog)
    tool "${words[@]}"
    [ "$status" != 0 ] || fail "$change: succeeded"
    expect_in "$message" err
    after=$(getfacl -R t e 2>/dev/null; getfattr -R -d t 2>/dev/null; lsattr -R e 2>/dev/null;
        getcap e/f e/prog)
    [ "$before" = "$after" ] || fail "$change: changed the files"
done

# Names as their bytes: not valid UTF-8, a newline, a carriage return, a backslash, each
# through every reader, and a tree below such a name; output and status as Debian's.
mkdir "$base/n" && cd "$base/n" || exit 1
names=($'bad\xffname' $'new\nline' $'c\rr' 'back\slash' $'tab\there')
for n in "${names[@]}"; do
    : >"$n"
    setfacl -m u:daemon:r "$n"
    setfattr -n user.x -v 1 "$n"
done
mkdir -p $'tree\xff/sub'
: >$'tree\xff/sub/f\n'
ext4n=$ORVANE_TEST_EXT4/n
mkdir -p "$ext4n"
: >"$ext4n/"$'e\xff'
setcap cap_chown+ep "$ext4n/"$'e\xff'
compare() {
    local expected expected_err expected_status
    expected=$("$@" 2>"$tmp/deb.err"); expected_status=$?
    # One message at most, which may hold a name's newline: "orvane: " before it.
    expected_err=$(cat "$tmp/deb.err")
    [ -z "$expected_err" ] || expected_err="orvane: $expected_err"
    tool "$@"
    [ "$out" = "$expected" ] || fail "$*: output differs from Debian's:
$expected"
    [ "$err" = "$expected_err" ] || fail "$*: error lines differ from Debian's:
$expected_err"
    [ "$status" = "$expected_status" ] || fail "$*: status $status, Debian's $expected_status"
}
compare getfacl "${names[@]}"
compare getfacl -R $'tree\xff'
compare getfattr -d "${names[@]}"
compare getfattr -d "$base/n/"$'new\nline'
compare lsattr "$ext4n/"$'e\xff'
compare lsattr "$ext4n"
compare getcap "$ext4n/"$'e\xff'
# Error lines and statuses: a missing file under each command, a missing attribute.
for n in 'missing' $'bad\xffmissing' $'new\nmissing'; do
    compare getfacl "$n" "${names[0]}"
    compare setfacl -m u:daemon:r "$n"
    compare getfattr -d "$n"
    compare setfattr -n user.y -v 1 "$n"
    compare lsattr "$n"
    compare chattr +d "$n"
    compare getcap "$n"
    compare setcap cap_chown+ep "$n"
done
compare getfattr -n user.none "${names[1]}"
compare setfattr -x user.none "${names[0]}"

# setfacl -R while the tree's directory d is exchanged, over and over, for a link to a
# directory outside with the same names: the outside's ACLs never change.
race=$base/race
outside=$base/outside
for d in "$race/d" "$outside"; do
    mkdir -p "$d/sub"
    for i in $(seq 1 50); do : >"$d/f$i"; done
    : >"$d/sub/g"
done
ln -s "$outside" "$race/swap"
before=$(cd "$base" && getfacl -R outside 2>&1)
"$ORVANE_EXCHANGE" "$race/d" "$race/swap" >"$tmp/exchange.out" 2>&1 &
exchanger=$!
for _ in $(seq 100); do
    grep -q swapping "$tmp/exchange.out" && break
    sleep 0.05
done
# As many runs as fit in ORVANE_RACE_SECONDS (3 by default); a walk by path changes the
# outside within a few.
runs=0
end=$((SECONDS + ${ORVANE_RACE_SECONDS:-3}))
while [ "$SECONDS" -lt "$end" ] || [ "$runs" -lt 2 ]; do
    runs=$((runs + 1))
    tool setfacl -R -m "u:daemon:$([ $((runs % 2)) = 0 ] && echo rw || echo x)" "$race"
    [ "$status" -le 1 ] || fail "setfacl -R: status $status"
done
kill "$exchanger"
wait "$exchanger" 2>/dev/null
after=$(cd "$base" && getfacl -R outside 2>&1)
[ "$before" = "$after" ] || fail "setfacl -R changed the outside in $runs runs:
$(diff <(echo "$before") <(echo "$after") | head -20)"
getfacl -R "$race" 2>/dev/null | grep -q 'user:daemon:' || fail "setfacl -R changed nothing"
cd / || exit 1
finish
