#!/bin/bash
# The tool never acts on a name other than the one given. Java decodes each argument in the
# locale's code set, so the bytes caf\xe9 (not UTF-8) arrive as the string of caf\xef\xbf\xbd,
# another file's name. Each case runs GNU coreutils in one copy of a fixture and the tool in
# another, in the C and the C.UTF-8 locale, with java -jar and through ./orvane: every entry
# ends as GNU left it, or, where the tool refused the operand (status 1, one line saying so),
# as it was. Names that are valid UTF-8 must be acted on as GNU does in both locales, and so
# must every name where the tool hands the system the argument's bytes (readlink, stat,
# chmod, chown, unlink, ln -s).
. "$(dirname "$0")/tool-lib.sh"
need_root

bad=$'caf\xe9'
twin=$'caf\xef\xbf\xbd'   # what Java makes of $bad
good=$'\xc3\xa9t\xc3\xa9'

# fixture DIR: the two look-alike files, their two look-alike links, links whose texts are not
# UTF-8, a file and a link with valid UTF-8 names, a link to a character beyond U+FFFF, and a
# plain file.
fixture() {
    mkdir "$1"
    touch "$1/$bad" "$1/$twin" "$1/$good" "$1/plain"
    chmod 644 "$1/$bad" "$1/$twin" "$1/$good" "$1/plain"
    ln -s a "$1/l$bad"
    ln -s b "$1/l$twin"
    ln -s $'x\xff' "$1/badtext"
    ln -s $'\xc3\xbc' "$1/l$good"
    ln -s $'\xf0\x9f\x98\x80' "$1/lemoji"         # U+1F600 in UTF-8
    ln -s $'\xed\xa0\xbd\xed\xb8\x80' "$1/lhalves" # the same as two halves: not UTF-8
}

# snapshot DIR: one line per entry (name, type, mode, owner, link text), raw bytes.
declare -A entries
snapshot() {
    entries=()
    local f
    for f in "$1"/* "$1"/.[!.]*; do
        [ -e "$f" ] || [ -L "$f" ] || continue
        entries[${f##*/}]="$(stat -c '%F %a %u:%g' -- "$f") $( [ -L "$f" ] && readlink -- "$f")"
    done
}

# A case: MUST (whether the tool has to act: all names are valid UTF-8, or the command reads
# by the exact bytes), then the command.
cases=(
    "must|unlink|$bad"
    "must|chmod|600|$bad|plain"
    "must|chown|65534|$bad"
    "must|ln|-s|"$'\xff\xfe'"|L"
    "must|ln|-s|t|L$bad"
    "must|ln|-sfn|u|l$bad"
    "must|readlink|l$bad"
    "must|readlink|badtext"
    "must|readlink|lhalves"
    "must|stat|$bad"
    "must|chmod|600|$good"
    "must|readlink|l$good"
    "must|readlink|lemoji"
    "must|ln|-s|$good|L$good"
)

n=0
for how in jar launcher; do
    for loc in C C.UTF-8; do
        for case in "${cases[@]}"; do
            IFS='|' read -r -a words <<<"$case"
            # bash's read keeps the line's newline after a byte that is not valid in its
            # locale (caf\xe9): drop it, or the case names a file that does not exist.
            words[-1]=${words[-1]%$'\n'}
            must=${words[0]}
            args=("${words[@]:1}")
            n=$((n + 1))
            fixture "$tmp/gnu$n"
            fixture "$tmp/tool$n"
            snapshot "$tmp/gnu$n"
            declare -A before=()
            for k in "${!entries[@]}"; do before[$k]=${entries[$k]}; done

            gnu_out=$(cd "$tmp/gnu$n" && LC_ALL=C "${args[@]}" 2>/dev/null)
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

            refused=
            if [ "$status" = 1 ] && grep -qE "cannot (act on|print)" <<<"$err"; then
                refused=yes
            fi
            if [ "$must" = must ]; then
                [ "$status" = 0 ] && [ -z "$err" ] || fail "$what: did not act on a UTF-8 name"
            elif [ -z "$refused" ] && [ "$status" != 0 ]; then
                fail "$what: failed without saying that the name was refused"
            fi
            declare -A all=()
            for k in "${!gnu[@]}" "${!entries[@]}"; do all[$k]=1; done
            for k in "${!all[@]}"; do
                t=${entries[$k]-absent}
                g=${gnu[$k]-absent}
                b=${before[$k]-absent}
                if [ "$t" != "$g" ] && ! { [ -n "$refused" ] && [ "$t" = "$b" ]; }; then
                    fail "$what: '$k' is '$t'; GNU left '$g', before '$b'"
                fi
            done
            # What it prints: GNU's link text, or nothing for a refused name; stat's name line
            # names the bytes given.
            case ${args[0]} in
                readlink)
                    [ "$out" = "$gnu_out" ] || { [ -n "$refused" ] && [ -z "$out" ]; } \
                        || fail "$what: printed another text than GNU's" ;;
                stat)
                    [ -n "$refused" ] && [ -z "$out" ] \
                        || [ "$(head -n 1 <<<"$out")" = "  File: ${args[1]}" ] \
                        || fail "$what: described another file" ;;
            esac
            unset before gnu all
        done
    done
done

# The refusal line where a command still cannot act exactly (-R walks by java.nio paths),
# and the other operands still done.
fixture "$tmp/msg"
tool_prefix=(env LC_ALL=C.UTF-8)
tool chmod -R 600 "$tmp/msg/$bad" "$tmp/msg/plain"
expect 1 "" "orvane: cannot act on '$tmp/msg/caf\\351': the name is not valid in the locale's character set"
[ "$(mode_of "$tmp/msg/plain")" = 0600 ] && [ "$(mode_of "$tmp/msg/$twin")" = 0644 ] \
    && [ "$(mode_of "$tmp/msg/$bad")" = 0644 ] \
    || fail "chmod -R with a refused operand: the others not done, or another file changed"
# The error line of an exact action names the bytes given.
tool chmod 600 "$tmp/msg/nothing$bad"
expect 1 "" "orvane: $tmp/msg/nothing$bad: $ENOENT_LINE"
# unlink by the bytes removes no directory, even an empty one, as GNU's unlink; its lines use
# the library's words for unlink.
mkdir "$tmp/msg/d$bad"
tool unlink "$tmp/msg/d$bad"
expect 1 "" "orvane: $tmp/msg/d$bad: Unknown system error occured. (EISDIR: Is a directory)"
[ -d "$tmp/msg/d$bad" ] || fail "unlink removed a directory"
tool unlink "$tmp/msg/nothing$bad"
expect 1 "" "orvane: $tmp/msg/nothing$bad: Symlink does not exist on system or the symlink name was too long. (ENOENT: No such file or directory)"

finish
