#!/bin/bash
# The tool on files and links: stat, readlink, ln, unlink; error lines and exit statuses;
# usage errors, --help and --version.
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
start_checks

d=$tmp/files
mkdir "$d"
echo data >"$d/f"
chmod 0640 "$d/f"
mkdir "$d/dir"
ln -s f "$d/link"
ln -s missing/target "$d/dangling"
ln -s loop-b "$d/loop-a"
ln -s loop-a "$d/loop-b"
user=$(stat -c %U "$d/f")
group=$(stat -c %G "$d/f")

# Three parts (part_case): files and links, usage errors, help; the bodies keep their margin.
if part_case; then
# ---- stat: modes as ls -l shows them, set-id and sticky bits in each form
modes=(0000 0640 0755 4755 4644 2750 2740 1777 1776 6711)
texts=(--------- rw-r----- rwxr-xr-x rwsr-xr-x rwSr--r-- rwxr-s--- rwxr-S--- rwxrwxrwt rwxrwxrwT rws--s--x)
paths=()
expected=
for i in "${!modes[@]}"; do
    p=$d/mode-${modes[$i]}
    : >"$p"
    chmod "${modes[$i]}" "$p"
    paths+=("$p")
    expected+=$(stat_block "$p" "${texts[$i]}" "${modes[$i]}" "$user" "$group")$'\n'
done
tool stat "${paths[@]}"
expect 0 "${expected%$'\n'}" ""

# A link is described itself, with its text; a directory is no link. (A link's first read
# sets its access time: read before both stats show it.)
readlink "$d/link" "$d/dangling" >/dev/null
tool stat "$d/link" "$d/dangling" "$d/dir"
expect 0 "$(stat_block "$d/link" rwxrwxrwx 0777 "$user" "$group" f)
$(stat_block "$d/dangling" rwxrwxrwx 0777 "$user" "$group" missing/target)
$(stat_block "$d/dir" "$(stat -c %A "$d/dir" | cut -c2-)" "$(mode_of "$d/dir")" "$user" "$group")" ""

# Each type by the name coreutils' stat gives it: an empty and a full file, a fifo, a socket,
# a character device and (made by root) a block device.
mkfifo "$d/fifo"
perl -MIO::Socket::UNIX -e 'IO::Socket::UNIX->new(Local => $ARGV[0], Listen => 1) or die' "$d/socket"
typed=("$d/f" "$d/mode-0000" "$d/fifo" "$d/socket" /dev/null)
if [ "$(id -u)" = 0 ]; then
    mknod "$d/block" b 7 0
    typed+=("$d/block")
fi
expected=
for p in "${typed[@]}"; do
    expected+=$(stat_block "$p" "$(stat -c %A "$p" | cut -c2-)" "$(mode_of "$p")" \
        "$(stat -c %U "$p")" "$(stat -c %G "$p")")$'\n'
done
tool stat "${typed[@]}"
expect 0 "${expected%$'\n'}" ""

# Several paths, some failing: each failure is one line, the others are still described.
tool stat "$d/missing" "$d/f" "$d/f/below" "$d/loop-a/x"
expect 1 "$(stat_block "$d/f" rw-r----- 0640 "$user" "$group")" \
"stat: cannot statx '$d/missing': No such file or directory
stat: cannot statx '$d/f/below': Not a directory
stat: cannot statx '$d/loop-a/x': Too many levels of symbolic links"

# ---- readlink
tool readlink "$d/link" "$d/dangling"
expect 0 "f
missing/target" ""
tool readlink -v "$d/f" "$d/link" "$d/missing"
expect 1 "f" "readlink: $d/f: Invalid argument
readlink: $d/missing: No such file or directory"
# Without -v, or with -q, no error lines: the exit status tells.
tool readlink "$d/f" "$d/link" "$d/missing"
expect 1 "f" ""
tool readlink -q "$d/f" "$d/link" "$d/missing"
expect 1 "f" ""

# ---- ln: the text is stored as given; an existing LINK stays and is reported
tool ln -s ../some/where "$d/new-link"
expect 0 "" ""
[ "$(readlink "$d/new-link")" = ../some/where ] || fail "ln made no link with the given text"
tool ln -s f "$d/new-link-s"
expect 0 "" ""
[ "$(readlink "$d/new-link-s")" = f ] || fail "ln -s made no link"
tool ln -s elsewhere "$d/f"
expect 1 "" "ln: failed to create symbolic link '$d/f': File exists"
[ -f "$d/f" ] && [ ! -L "$d/f" ] || fail "ln replaced an existing file"
tool ln -s f "$d/no-such-dir/link"
expect 1 "" "ln: failed to create symbolic link '$d/no-such-dir/link': No such file or directory"
# Without -s a hard link: a new name of the same file.
tool ln "$d/f" "$d/hard"
expect 0 "" ""
[ "$(stat -c %i:%h "$d/hard")" = "$(stat -c %i "$d/f"):2" ] || fail "ln made no hard link"
tool ln "$d/f" "$d/hard"
expect 1 "" "ln: failed to create hard link '$d/hard': File exists"
# -i asks on standard error and reads the answer from standard input, as GNU's ln.
: >"$d/other"
tool ln -i "$d/other" "$d/hard" <<<"no"
expect 0 "" "ln: replace '$d/hard'? "
[ "$(stat -c %h "$d/f")" = 2 ] || fail "ln -i replaced on a no"
tool ln -iv "$d/other" "$d/hard" <<<"yes"
expect 0 "'$d/hard' => '$d/other'" "ln: replace '$d/hard'? "
[ "$(stat -c %i "$d/hard")" = "$(stat -c %i "$d/other")" ] || fail "ln -i did not replace on a yes"
rm "$d/hard" "$d/other"
tool ln
expect 1 "" "orvane: ln: missing operand (expected TARGET [LINK])
Try 'orvane ln --help' for more information."

# ---- unlink: a link itself, never its target; a file; not a directory
tool unlink "$d/link"
expect 0 "" ""
[ ! -e "$d/link" ] && [ ! -L "$d/link" ] && [ -f "$d/f" ] || fail "unlink did not remove just the link"
: >"$d/plain"
tool unlink "$d/plain"
expect 0 "" ""
[ ! -e "$d/plain" ] || fail "unlink left a regular file"
tool unlink "$d/missing"
expect 1 "" "unlink: cannot unlink '$d/missing': No such file or directory"
tool unlink "$d/dir"
expect 1 "" "unlink: cannot unlink '$d/dir': Is a directory"
[ -d "$d/dir" ] || fail "unlink removed a directory"
tool unlink "$d/f" "$d/dangling"
expect 1 "" "orvane: unlink: extra operand '$d/dangling'
Try 'orvane unlink --help' for more information."
[ -f "$d/f" ] && [ -L "$d/dangling" ] || fail "unlink with two operands removed something"
fi

if part_case; then
# ---- usage errors: a line and a hint on standard error, nothing done; a command's exits 1 as
# GNU's commands do, the tool's own 2
usage_cases=(
    "2||missing command|"
    "2|frobnicate|unknown command 'frobnicate'|"
    "1|--frob stat|unrecognized option '--frob'|"
    "1|stat|stat: missing operand (expected FILE...)|stat "
    "1|stat -x $d/f|stat: invalid option -- 'x'|stat "
    "1|chmod 600 $d/f --debug|chmod: unrecognized option '--debug'|chmod "
    "1|chmod --trace 600 $d/f|chmod: unrecognized option '--trace'|chmod "
    "1|chmod 8755 $d/f|chmod: invalid mode '8755': '8' in '8755' is no operator (+, - or =)|chmod "
    "1|chmod u+q $d/f|chmod: invalid mode 'u+q': 'q' is no permission (r, w, x, X, s, t) nor a class to copy (u, g, o)|chmod "
    "1|chmod 17777 $d/f|chmod: invalid mode '17777': octal mode above 7777|chmod "
    "1|chmod u=644 $d/f|chmod: invalid mode 'u=644': an octal number after '=' takes no class letter, in 'u=644'|chmod "
    "1|chmod =64+x $d/f|chmod: invalid mode '=64+x': an octal number after '=' ends its clause, in '=64+x'|chmod "
    "1|chmod u+rw|chmod: missing operand after 'u+rw' (expected MODE PATH...)|chmod "
    "1|mounts extra|mounts: extra operand 'extra'|mounts "
)
for case in "${usage_cases[@]}"; do
    IFS='|' read -r code args message hint <<<"$case"
    # shellcheck disable=SC2086
    tool $args
    expect "$code" "" "orvane: $message
Try 'orvane ${hint}--help' for more information."
done
# df words its usage errors as GNU's df does.
tool df -z
expect 1 "" "df: invalid option -- 'z'
Try 'df --help' for more information."
[ "$(mode_of "$d/f")" = 0640 ] || fail "a usage error changed a file"
fi

if part_case; then
# ---- --help for the tool and for each command; --version
tool --help
[ "$status" = 0 ] || fail "--help: exit status $status"
commands=(stat chmod chown chgrp ln readlink unlink mounts df)
for c in "${commands[@]}"; do
    grep -qE "^  $c( |$)" <<<"$out" || fail "--help does not list $c"
done
for c in "${commands[@]}"; do
    tool "$c" --help
    [ "$status" = 0 ] && [ -z "$err" ] || fail "$c --help failed"
    [[ $(head -n 1 <<<"$out") == "Usage: orvane $c"* ]] || fail "$c --help has no usage line"
done
tool --help chmod
[[ $(head -n 1 <<<"$out") == "Usage: orvane chmod [OPTION]... MODE PATH..." ]] || fail "--help chmod is not chmod's help"

tool --version
expect_in "orvane $ORVANE_VERSION" out
expect_in "library: bundled copy: " out
[ "$status" = 0 ] || fail "--version: exit status $status"
fi

finish
