#!/bin/bash
# Names keep their bytes in the C and POSIX locales: with java -jar (the tool runs itself again
# in C.UTF-8) and through the ./orvane launcher (which starts the VM in it), a name that is not
# ASCII reaches the library from the command line and the output unchanged, with and without
# the log switches. Where the UTF-8 locale is missing, one line says so and the tool goes on.
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
start_checks

d=$tmp/names
mkdir "$d"
name=$d/$'n\xc3\xa4\xc3\xafve'
: >"$name"
ln -s $'z\xc3\xafel/\xc3\xb1' "$d/link"
user=$(stat -c %U "$name")
group=$(stat -c %G "$name")
block=$(stat_block "$name" "$(stat -c %A "$name" | cut -c2-)" "$(mode_of "$name")" "$user" "$group")

# No locale variable at all, as in most container images; LANG=C; LC_ALL=POSIX.
no_locale=(env)
for variable in $(compgen -e | grep -E '^(LANG|LANGUAGE|LC_[A-Z_]+)$'); do
    no_locale+=(-u "$variable")
done
locales=("${no_locale[*]}" "${no_locale[*]} LANG=C" "${no_locale[*]} LC_ALL=POSIX"
         "${no_locale[*]} LANG=C.UTF-8")

# run HOW ARG...: the tool with java -jar (HOW = jar) or through the launcher (launcher), in
# the environment of tool_prefix (env and its arguments).
run() {
    local how=$1
    shift
    if [ "$how" = jar ]; then
        tool "$@"
    else
        checked ${tool_prefix[@]+"${tool_prefix[@]}"} JAVA_HOME="$jdk" \
            ORVANE_BUILD_DIR="$ORVANE_BUILD" "$ORVANE_SOURCE/orvane" "$@"
    fi
}

for how in jar launcher; do
    for env in "${locales[@]}"; do
        # shellcheck disable=SC2206
        tool_prefix=($env)
        what="$how, $env"
        run "$how" stat "$name"
        expect 0 "$block" ""
        [ "$out" = "$block" ] || fail "$what: stat changed the name's bytes"
        run "$how" readlink -v "$d/link" "$name"
        # GNU's line, the name quoted as GNU's readlink quotes it in that locale.
        expect 1 $'z\xc3\xafel/\xc3\xb1' \
            "$("${tool_prefix[@]}" readlink -v "$name" 2>&1 >/dev/null)"
        run "$how" --debug readlink "$d/link"
        grep -qxF $'z\xc3\xafel/\xc3\xb1' <<<"$out" && [ -z "$err" ] \
            || fail "$what: --debug readlink"
    done
done
tool_prefix=()

# A mounted directory whose name is not ASCII, in the mount list (root: a private namespace).
if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
    m=$d/$'mnt-\xc3\xb1'
    mkdir "$m"
    printf '#!/bin/sh\nmount -t tmpfs -o size=64k tmpfs "$1" || exit 3\nshift\nexec "$@"\n' \
        >"$tmp/mounted.sh"
    chmod +x "$tmp/mounted.sh"
    # shellcheck disable=SC2206
    tool_prefix=(unshare -m "$tmp/mounted.sh" "$m" ${no_locale[*]} LC_ALL=POSIX)
    tool mounts
    [ "$status" = 0 ] && grep -qxF -- "$m" <<<"$out" || fail "mounts: no line '$m'"
    tool_prefix=()
fi

# A UTF-8 locale that the system lacks (ORVANE_UTF8_LOCALE names the locale to run in): one
# line on standard error, once, and the tool goes on; an ASCII name works as before.
missing="${no_locale[*]} LC_ALL=C ORVANE_UTF8_LOCALE=xx_NONE.UTF-8"
note="orvane: the locale xx_NONE.UTF-8 is missing: names that are not ASCII do not keep their bytes"
: >"$d/ascii"
ascii_block=$(stat_block "$d/ascii" "$(stat -c %A "$d/ascii" | cut -c2-)" "$(mode_of "$d/ascii")" \
    "$user" "$group")
# shellcheck disable=SC2206
tool_prefix=($missing)
tool stat "$d/ascii"
expect 0 "$ascii_block" "$note"
run launcher stat "$d/ascii"
expect 0 "$ascii_block" "$note"
tool_prefix=()

finish
