#!/bin/bash
# orvane chmod: octal and symbolic modes on real files, checked with coreutils' stat; the same
# as GNU chmod on every row of a table of modes, starting modes and types; links left alone;
# several paths with one failing.
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
start_checks

d=$tmp/chmod
mkdir "$d"

# start mode | MODE | mode after
cases=(
    "0644|750|0750"
    "4755|750|0750"
    "0644|4755|4755"
    "6755|0644|0644"
    "0755|u+s|4755"
    "0755|g+s|2755"
    "0755|o+s|0755"
    "0777|+t|1777"
    "1777|o-t|0777"
    "6755|-s|0755"
    "0644|+s|6644"
    "0775|g-w|0755"
    "0600|a+x|0711"
    "4755|u=rwx,g=rx,o=|0750"
    "0640|g=u|0660"
    "0644|u+x-w|0544"
    "0000|=r|0444"
    "0751|go=,u-x|0600"
    "2755|u+s,g-s,+t|5755"
)
for case in "${cases[@]}"; do
    part_case || continue
    IFS='|' read -r before mode after <<<"$case"
    f=$d/file
    rm -f "$f"
    : >"$f"
    chmod "$before" "$f"
    tool chmod "$mode" "$f"
    expect 0 "" ""
    [ "$(mode_of "$f")" = "$after" ] || fail "chmod $mode on $before gave $(mode_of "$f"), expected $after"
done

# ---- against GNU chmod: every MODE on files and directories of every starting mode, with umask
# 0 (orvane never consults the umask; with 0, GNU chmod's symbolic modes without a class letter
# mean all classes too).
umask 0
gnu_modes=(
    755 0755 00755 2755 02755 644 0 7777 1777 4711 00000
    u+x g+s -s u-s 'g=rx' 'a=rx' '=rx' 'o=' 'go=u' 'u=g' '=g' 'a=,u+X'
    a+X +X u+X g-X '=X' 'a=rwX' ugo-X 'o+X,g=X'
    o+t -t +t +s '=s' 'u=s' 'g=s,o=x' 'u+s,g-s' 'u=rwx,g=rx,o=' 'g+w,o-w' 'ug=rw,o=r'
    '=644' +111 -022 '=0' +7000 -6000 '=2755' 'a+rw,=700' 'u=r,+t,=u'
)
starts=(0000 0644 0755 2775 4755 6711 1777 0600 2644 7777)
for mode in "${gnu_modes[@]}"; do
    part_case || continue
    rm -rf "$d/gnu" "$d/orvane"
    mkdir "$d/gnu" "$d/orvane"
    for tree in gnu orvane; do
        for start in "${starts[@]}"; do
            : >"$d/$tree/file-$start"
            mkdir "$d/$tree/dir-$start"
            # Five digits: GNU chmod keeps a directory's set-id bits for fewer.
            chmod "0$start" "$d/$tree/file-$start" "$d/$tree/dir-$start"
        done
    done
    chmod -- "$mode" "$d/gnu"/* || fail "GNU chmod refused $mode"
    tool chmod -- "$mode" "$d/orvane"/*
    expect 0 "" ""
    for start in "${starts[@]}"; do
        for type in file dir; do
            gnu=$(mode_of "$d/gnu/$type-$start") ours=$(mode_of "$d/orvane/$type-$start")
            [ "$gnu" = "$ours" ] \
                || fail "chmod $mode on a $type of mode $start: GNU chmod gives $gnu, orvane $ours"
        done
    done
done
umask 022

if part_case; then
    # One MODE for several paths; a missing one is reported and the others are still changed. A
    # symbolic link's target changes, as with GNU's chmod (here c, through the link).
    for p in a b c; do : >"$d/$p"; chmod 0600 "$d/$p"; done
    ln -s c "$d/link-to-c"
    tool chmod g+rw "$d/a" "$d/missing" "$d/link-to-c" "$d/b"
    expect 1 "" "chmod: cannot access '$d/missing': No such file or directory"
    [ "$(mode_of "$d/a")$(mode_of "$d/b")$(mode_of "$d/c")" = 066006600660 ] \
        || fail "g+rw: a b c are $(mode_of "$d/a") $(mode_of "$d/b") $(mode_of "$d/c")"

    # The new mode shows in orvane stat.
    tool chmod u=rwx,g=rx,o=,u+s "$d/c"
    tool stat "$d/c"
    expect_in "Access: (4750/-rwsr-x---)" out
fi

finish
