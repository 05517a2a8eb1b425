#!/bin/bash
# Each change of the tool is one system call, counted with strace: chmod writes all twelve bits
# at once (set-id bits too), chown and chgrp owner and group in one lchown, df reads a row's
# figures with one statfs of the path.
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
start_checks
need_root

if ! strace -f -qq -o /dev/null true 2>/dev/null; then
    echo "SKIPPED: strace cannot trace a process here (ptrace refused, a seccomp filter?)"
    exit 77
fi

trace=$tmp/trace
f=$tmp/f
d=$tmp/d
: >"$f"
mkdir "$d"
chmod 0644 "$f"
tool_prefix=(strace -f -qq -o "$trace")

# command @ the calls counted, as strace names them (fchmodat2 is syscall_0x1c4 to a strace
# that predates it) @ check of the result
cases=(
    "chmod 4755 $f@(chmod|fchmod|fchmodat|fchmodat2|syscall_0x1c4)\\(@[ \"\$(mode_of $f)\" = 4755 ]"
    "chmod u-s,g+s $f@(chmod|fchmod|fchmodat|fchmodat2|syscall_0x1c4)\\(@[ \"\$(mode_of $f)\" = 2755 ]"
    "chown 1:1 $f@(chown|lchown|fchown|fchownat)\\(@[ \"\$(stat -c %u:%g $f)\" = 1:1 ]"
    "chgrp 2 $f@(chown|lchown|fchown|fchownat)\\(@[ \"\$(stat -c %u:%g $f)\" = 1:2 ]"
    "df $d@statfs\\(\"$d\",@true"
    "df -P $d@statfs\\(\"$d\",@true"
)
for case in "${cases[@]}"; do
    IFS='@' read -r command calls check <<<"$case"
    # shellcheck disable=SC2086
    tool $command
    [ "$status" = 0 ] || fail "$command: status $status"
    eval "$check" || fail "$command: not done"
    # The loader's own calls on the library it extracts aside.
    calls=$(grep -E "^[0-9]+ +$calls" "$trace" | grep -v libOrvane)
    [ "$(wc -l <<<"$calls")" = 1 ] && [ -n "$calls" ] || fail "$command: not 1 call: $calls"
done
finish
