#!/bin/bash
# The tool never acts on a name other than the one given. Java decodes each argument in the
# locale's code set, so the bytes caf\xe9 (not UTF-8) arrive as the string of caf\xef\xbf\xbd,
# another file's name. Each case runs GNU coreutils in one copy of a fixture and the tool in
# another, in the C and the C.UTF-8 locale, with java -jar and through ./orvane: every entry
# of the tree ends as GNU left it, the tool's status is 0 with nothing on standard error, and
# what readlink and stat print are GNU's bytes (GNU in the same locale). Every command form
# acts on the argument's exact bytes: -R starts, ln -t and -r, stat's formats, readlink's
# canonical names, df's file system, and user and group names (at the end, in a private user
# database).
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
start_checks
need_root

bad=$'caf\xe9'
twin=$'caf\xef\xbf\xbd'   # what Java makes of $bad
good=$'\xc3\xa9t\xc3\xa9'

# fixture DIR: the two look-alike files, their two look-alike links, links whose texts are not
# UTF-8, a file and a link with valid UTF-8 names, a link to a character beyond U+FFFF, a
# plain file, and two look-alike directories with look-alike files in them (one of user 4011).
fixture() {
    mkdir "$1"
    touch "$1/$bad" "$1/$twin" "$1/$good" "$1/plain"
    chmod 644 "$1/$bad" "$1/$twin" "$1/$good" "$1/plain"
    ln -s a "$1/l$bad"
    ln -s b "$1/l$twin"
    ln -s "$bad" "$1/lb$bad"
    ln -s $'x\xff' "$1/badtext"
    ln -s $'\xc3\xbc' "$1/l$good"
    ln -s $'\xf0\x9f\x98\x80' "$1/lemoji"         # U+1F600 in UTF-8
    ln -s $'\xed\xa0\xbd\xed\xb8\x80' "$1/lhalves" # the same as two halves: not UTF-8
    mkdir "$1/d$bad" "$1/d$twin"
    touch "$1/d$bad/f$bad" "$1/d$twin/f$twin"
    chmod 755 "$1/d$bad" "$1/d$twin"
    chmod 644 "$1/d$bad/f$bad" "$1/d$twin/f$twin"
    # The twins differ, so that --reference and --from tell which one they read; and a file
    # of the private database's user (below).
    chmod 600 "$1/$twin" && chown 65534:65534 "$1/$twin" && chmod 640 "$1/plain"
    chown 4011:4012 "$1/d$bad/f$bad"
}

# snapshot DIR: one line per entry of the tree (path, type, mode, owner, link text), raw bytes.
declare -A entries
snapshot() {
    entries=()
    local f
    while IFS= read -r -d '' f; do
        entries[${f#"$1"/}]="$(stat -c '%F %a %u:%g %h' -- "$f") $( [ -L "$f" ] && readlink -- "$f")"
    done < <(find "$1" -mindepth 1 -print0)
}

# A case: the command, its words split at |.
cases=(
    "unlink|$bad"
    "chmod|600|$bad|plain"
    "chown|65534|$bad"
    "chgrp|65534|$bad"
    "chown|:|$bad"
    "chmod|-R|700|d$bad"
    "chown|-R|65534:65534|d$bad"
    "chgrp|-R|65534|d$bad/"
    "chmod|-R|600|nothing$bad|plain"
    "chmod|--reference=$bad|plain"
    "chown|--reference=$bad|plain"
    "chgrp|--reference=$bad|plain"
    "chown|--from=0:0|65534|$bad|$twin"
    "ln|-s|"$'\xff\xfe'"|L"
    "ln|-s|t|L$bad"
    "ln|-sfn|u|l$bad"
    "ln|-s|-t|d$bad|plain|$good"
    "ln|-s|--target-directory=d$bad|$bad"
    "ln|-sr|plain|d$bad/r$bad"
    "ln|-sr|d$bad/f$bad|lr"
    "ln|-srt|d$bad|$bad"
    "ln|$bad|H$bad"
    "ln|-v|$bad|d$bad"
    "ln|-L|lb$bad|H"
    "ln|-P|lb$bad|H"
    "ln|-fv|plain|$bad"
    "ln|-bv|plain|$bad"
    "ln|-v|-S|.$bad|plain|$bad"
    "ln|-s|--backup=numbered|x|l$bad"
    "ln|-sb|--backup=existing|x|l$bad"
    "readlink|l$bad"
    "readlink|badtext"
    "readlink|lhalves"
    "readlink|-f|lb$bad|d$bad/f$bad/|d$bad/x"
    "readlink|-e|lb$bad|d$bad/../lb$bad|d$bad/x"
    "readlink|-m|d$bad/x/../y|nothing$bad/z"
    "stat|$bad"
    "stat|-c|%n %N %F %a %s %h %U %G|$bad|l$bad|lb$bad|badtext|lhalves|lemoji|d$bad|$good"
    "stat|--printf=[%5n %-6.3n %N]\\n\\351\\n|$bad|lb$bad"
    "stat|-L|-c|%n %F %a|lb$bad"
    "stat|-c|%m|d$bad|lb$bad"
    "stat|-f|-c|%n %T %l %s %S|$bad|d$bad|lb$bad"
    "stat|-f|--printf=%n\\t%T\\n|nothing$bad|$bad"
    "chmod|600|$good"
    "readlink|l$good"
    "readlink|lemoji"
    "ln|-s|$good|L$good"
    "df|$bad"
    "df|--output=source,fstype,target|$bad|d$bad/f$bad"
    "df|-P|nothing$bad"
)

n=0
for how in jar launcher; do
    for loc in C C.UTF-8; do
        for case in "${cases[@]}"; do
            part_case || continue
            IFS='|' read -r -a args <<<"$case"
            # bash's read keeps the line's newline after a byte that is not valid in its
            # locale (caf\xe9): drop it, or the case names a file that does not exist.
            args[-1]=${args[-1]%$'\n'}
            n=$((n + 1))
            fixture "$tmp/gnu$n"
            fixture "$tmp/tool$n"
            gnu_out=$(cd "$tmp/gnu$n" && LC_ALL=$loc "${args[@]}" 2>/dev/null; echo "status $?")
            snapshot "$tmp/gnu$n"
            declare -A gnu=()
            for k in "${!entries[@]}"; do gnu[$k]=${entries[$k]}; done

            cd "$tmp/tool$n" || exit 1
            if [ "$how" = jar ]; then
                tool_prefix=(env "LC_ALL=$loc")
                tool "${args[@]}"
            else
                launcher env LC_ALL=$loc ORVANE_BUILD_DIR="$ORVANE_BUILD" \
                    "$ORVANE_SOURCE/orvane" "${args[@]}"
            fi
            cd /
            snapshot "$tmp/tool$n"
            what="$how $loc: ${args[*]}"

            gnu_status=${gnu_out##*status }
            gnu_printed=${gnu_out%status *}
            gnu_printed=${gnu_printed%$'\n'}
            [ "$status" = "$gnu_status" ] \
                || fail "$what: exit status $status where GNU's was $gnu_status"
            [ "$gnu_status" != 0 ] || [ -z "$err" ] || fail "$what: error lines"
            declare -A all=()
            for k in "${!gnu[@]}" "${!entries[@]}"; do all[$k]=1; done
            for k in "${!all[@]}"; do
                t=${entries[$k]-absent}
                g=${gnu[$k]-absent}
                [ "$t" = "$g" ] || fail "$what: '$k' is '$t'; GNU left '$g'"
            done
            # What it prints: GNU's bytes (an absolute name is in the tool's own copy).
            case ${args[0]} in
                readlink | stat | ln)
                    printed=${out//"$tmp/tool$n"/"$tmp/gnu$n"}
                    if [ "${args[0]} ${#args[@]}" = "stat 2" ]; then
                        [ "$(head -n 1 <<<"$out")" = "  File: ${args[1]}" ] \
                            || fail "$what: described another file"
                    elif [ "$printed" != "$gnu_printed" ]; then
                        fail "$what: printed other bytes than GNU's: $(printf %q "$gnu_printed")"
                    fi
                    ;;
                df)
                    # The file system's columns, which other tests' writes do not move.
                    [ "${args[1]}" != "--output=source,fstype,target" ] || [ "$out" = "$gnu_printed" ] \
                        || fail "$what: printed other bytes than GNU's: $(printf %q "$gnu_printed")"
                    ;;
            esac
            unset gnu all
        done
    done
done

# (One case of the parts, as each below; the bodies keep their margin.)
if part_case; then
fixture "$tmp/msg"
tool_prefix=(env LC_ALL=C.UTF-8)
# The error line of an exact action names the bytes given, quoted as GNU's chmod quotes them.
gnu_err=$(LC_ALL=C.UTF-8 chmod 600 "$tmp/msg/nothing$bad" 2>&1)
tool chmod 600 "$tmp/msg/nothing$bad"
expect 1 "" "$gnu_err"
# unlink by the bytes removes no directory, even an empty one, as GNU's unlink; its lines are
# GNU's, the bytes quoted as GNU quotes them.
mkdir "$tmp/msg/d$bad"
tool unlink "$tmp/msg/d$bad"
expect 1 "" "$(LC_ALL=C.UTF-8 unlink "$tmp/msg/d$bad" 2>&1)"
[ -d "$tmp/msg/d$bad" ] || fail "unlink removed a directory"
tool unlink "$tmp/msg/nothing$bad"
expect 1 "" "$(LC_ALL=C.UTF-8 unlink "$tmp/msg/nothing$bad" 2>&1)"

fi

# USER[:GROUP] names that are not valid UTF-8, looked up by their bytes: a private user and
# group database (bind-mounted over /etc/passwd and /etc/group in a mount namespace of its
# own) holds the user us\xe9r (4011, login group 4012) and the group gr\xe9 (4012). Each
# spec is run by GNU's chown or chgrp and by the tool, in both locales, on look-alike files.
user=$'us\xe9r'
group=$'gr\xe9'
cp /etc/passwd "$tmp/passwd"
cp /etc/group "$tmp/group"
printf '%s:x:4011:4012::/:/bin/false\n' "$user" >>"$tmp/passwd"
printf '%s:x:4012:\n' "$group" >>"$tmp/group"
printf '#!/bin/sh\nmount --bind %s /etc/passwd && mount --bind %s /etc/group && exec "$@"\n' \
    "$tmp/passwd" "$tmp/group" >"$tmp/in-db"
chmod 755 "$tmp/in-db"
if unshare -m "$tmp/in-db" true 2>/dev/null; then
    specs=(
        "chown|$user|$bad"
        "chown|$user:$group|$bad|plain"
        "chown|$user:|$bad"
        "chown|:$group|$bad"
        "chown|$user.$group|$bad"
        "chown|-R|$user:$group|d$bad"
        "chgrp|$group|$bad"
        "chgrp|-R|$group|d$bad"
        "chown|no$user|$bad"
        "chown|$user:no$group|$bad"
        "chown|-R|--from=$user:$group|65534:65534|d$bad"
        "chown|--from=no$user|65534|$bad"
    )
    for loc in C C.UTF-8; do
        for spec in "${specs[@]}"; do
            part_case || continue
            IFS='|' read -r -a args <<<"$spec"
            args[-1]=${args[-1]%$'\n'}
            n=$((n + 1))
            fixture "$tmp/gnu$n"
            fixture "$tmp/tool$n"
            (cd "$tmp/gnu$n" && LC_ALL=$loc unshare -m "$tmp/in-db" "${args[@]}" 2>/dev/null)
            gnu_status=$?
            snapshot "$tmp/gnu$n"
            declare -A gnu=()
            for k in "${!entries[@]}"; do gnu[$k]=${entries[$k]}; done
            cd "$tmp/tool$n" || exit 1
            tool_prefix=(env "LC_ALL=$loc" unshare -m "$tmp/in-db")
            tool "${args[@]}"
            cd /
            snapshot "$tmp/tool$n"
            what="$loc: ${args[*]}"
            [ "$status" = "$gnu_status" ] \
                || fail "$what: exit status $status where GNU's was $gnu_status"
            declare -A all=()
            for k in "${!gnu[@]}" "${!entries[@]}"; do all[$k]=1; done
            for k in "${!all[@]}"; do
                [ "${entries[$k]-absent}" = "${gnu[$k]-absent}" ] \
                    || fail "$what: '$k' is '${entries[$k]-absent}'; GNU left '${gnu[$k]-absent}'"
            done
            unset gnu all
        done
    done
    # df of a name by its bytes shows the file system that holds it, not the one above: a
    # tmpfs mounted in a private namespace.
    if part_case; then
    mkdir "$tmp/mnt"
    cat >"$tmp/in-tmpfs" <<'EOF'
#!/bin/sh
mount -t tmpfs orvane-df "$MNT" && touch "$MNT/f$BAD" && exec "$@"
EOF
    chmod 755 "$tmp/in-tmpfs"
    tool_prefix=(env LC_ALL=C.UTF-8 MNT="$tmp/mnt" BAD="$bad" unshare -m "$tmp/in-tmpfs")
    tool df --output=source,target "$tmp/mnt/f$bad"
    expect 0 "Filesystem     Mounted on
orvane-df      $tmp/mnt" ""
    fi
else
    echo "no mount namespace here: the user and group names were not tried" >&2
fi

finish
