# The part of the orvane launchers that the source tree's ./orvane and the installed bin/orvane
# share: it finds java and sets up the environment of the tool's Java VM. ./orvane sources it,
# and the build writes it into bin/orvane. It reads the tool's arguments and the launch rules
# (scripts/launch.properties, which the tool follows too) on the descriptor launch_rules_fd, and
# sets launch_rule (the rules by key), java (the launcher to run), and the VM options
# vm_options (the rules'), java_opts (the user's JAVA_OPTS, to come after the launcher's own),
# locale_checked and cwd_options.
# shellcheck disable=SC2034  # the variables set here are for the launcher

declare -A launch_rule=()
# shellcheck disable=SC2154  # launch_rules_fd is the launcher's, which sources this
while IFS='=' read -r key value; do
    case $key in
        '' | '#'*) ;;
        *) launch_rule[$key]=$value ;;
    esac
done <&"$launch_rules_fd"
exec {launch_rules_fd}<&-

if [ -n "${JAVA_HOME:-}" ] && [ -x "$JAVA_HOME/bin/java" ]; then
    java=$JAVA_HOME/bin/java
elif command -v java >/dev/null; then
    java=java
else
    echo "orvane: no java found: install a JDK or JRE (8 or later) or set JAVA_HOME" >&2
    exit 1
fi

read -r -a vm_options <<<"${launch_rule[vm.options]}"
read -r -a java_opts <<<"${JAVA_OPTS:-}"

# With standard output closed, the Java VM would open its first file (the jar, say) as
# descriptor 1 and the tool's output would go there. Descriptor 1 open for reading only keeps
# that slot taken and fails every write, as a closed one does (EBADF), so the tool reports its
# write error as coreutils programs do.
if ! { true >&1; } 2>/dev/null; then
    exec 1</dev/null
fi

# A Java VM does not start in a working directory that was removed: it prints an error on
# standard output and exits. The VM starts in / instead, and the tool hands relative paths to
# the library under a descriptor of the removed directory held open here, so that they fail as
# any name in a removed directory does (ENOENT) while absolute paths work. The test of $PWD
# spares the usual case the getcwd of pwd -P.
cwd_options=()
if ! [ "$PWD" -ef . ] && ! pwd -P >/dev/null 2>&1; then
    exec {removed_cwd}<.
    cd /
    cwd_options=(-Dorvane.tool.cwd="/proc/self/fd/$removed_cwd")
fi

# The library reads its log switches when it is loaded, so they must be in the environment
# before the Java VM starts. As the tool itself, only the run-wide options before the command's
# name count: the first argument that is no option (or the one after "--") is the command, and
# what follows it is the command's, a file named --debug among them.
for arg in "$@"; do
    case $arg in
        --) break ;;
        -*)
            variable=${launch_rule[log.switch.$arg]:-}
            if [ -n "$variable" ]; then
                export "$variable=1"
            fi
            ;;
        *) break ;;
    esac
done

# In an ASCII locale the tool's VM runs in a UTF-8 one, as the launch rules say. Where that
# locale is missing, one line says so and the tool goes on. The property tells the jar that the
# locale was looked at already, so that it does not start a second VM to do so. The locale is
# told from the variables, as the C library takes them, and the UTF-8 locale found in its
# directory, without starting `locale` but where it is kept in the locale archive only. (A
# locale that is named but missing leaves the VM in ASCII; the jar then runs itself again in the
# UTF-8 locale.)

# locale_dir_present NAME: whether the locale NAME (language.codeset) has a directory of its own
# under LOCPATH or /usr/lib/locale, where the C library names the code set in lower case
# without punctuation (C.UTF-8 is C.utf8).
locale_dir_present() {
    local language=${1%%.*} codeset=${1#*.} dir dirs
    case $1 in *.*@* | *@*) return 1 ;; *.*) ;; *) return 1 ;; esac
    codeset=${codeset,,}
    codeset=${codeset//[!a-z0-9]/}
    IFS=: read -r -a dirs <<<"${LOCPATH:-}"
    for dir in ${dirs[@]+"${dirs[@]}"} /usr/lib/locale; do
        if [ -n "$dir" ] && [ -d "$dir/$language.$codeset" ]; then
            return 0
        fi
    done
    return 1
}

# ascii_locale: whether the locale of the character type is one whose code set is ASCII.
ascii_locale() {
    local current=${LC_ALL:-${LC_CTYPE:-${LANG:-}}} name names
    [ -z "$current" ] && return 0
    read -r -a names <<<"${launch_rule[ascii.locales]}"
    for name in "${names[@]}"; do
        [ "$current" = "$name" ] && return 0
    done
    return 1
}

locale_checked=()
if ascii_locale; then
    override=${launch_rule[utf8.locale.override]}
    utf8=${!override:-${launch_rule[utf8.locale]}}
    if locale_dir_present "$utf8" || { command -v locale >/dev/null \
            && [ "$(LC_ALL=$utf8 locale charmap 2>/dev/null)" = UTF-8 ]; }; then
        read -r -a categories <<<"${launch_rule[utf8.locale.variables]}"
        for category in "${categories[@]}"; do
            [ -n "${!category:-}" ] && break
        done
        export "$category=$utf8"
    else
        note=${launch_rule[utf8.locale.missing]}
        echo "${note//"{}"/"$utf8"}" >&2
    fi
    locale_checked=("-D${launch_rule[locale.property]}=checked")
fi
