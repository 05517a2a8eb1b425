# The part of the orvane launchers that the source tree's ./orvane and the installed bin/orvane
# share: it finds java and sets up the environment of the tool's Java VM. ./orvane sources it,
# and the build writes it into bin/orvane. It reads the tool's arguments and sets java (the
# launcher to run) and locale_checked (the VM options that go with the locale).
# shellcheck disable=SC2034  # java and locale_checked are for the launcher that reads this

if [ -n "${JAVA_HOME:-}" ] && [ -x "$JAVA_HOME/bin/java" ]; then
    java=$JAVA_HOME/bin/java
elif command -v java >/dev/null; then
    java=java
else
    echo "orvane: no java found: install a JDK or JRE (8 or later) or set JAVA_HOME" >&2
    exit 1
fi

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
        --debug) export __JNI_ORVANE_DEBUG=1 ;;
        --trace) export __JNI_ORVANE_ENTRYEXIT=1 ;;
        -*) ;;
        *) break ;;
    esac
done

# In the C and POSIX locales the Java VM's code set is ASCII, and every other byte of a name
# on the command line or in the output would turn into '?'. The tool's VM then runs in C.UTF-8
# (or the UTF-8 locale that ORVANE_UTF8_LOCALE names), for the character type only unless
# LC_ALL hides LC_CTYPE. Where that locale is missing, one line says so and the tool goes on.
# The property tells the jar that the locale was looked at already, so that it does not start
# a second VM to do so. The locale is told from the variables, as the C library takes them, and
# the UTF-8 locale found in its directory, without starting `locale` but where it is kept in the
# locale archive only. (A locale that is named but missing leaves the VM in ASCII; the jar then
# runs itself again in the UTF-8 locale.)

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

locale_checked=()
case ${LC_ALL:-${LC_CTYPE:-${LANG:-}}} in
    '' | C | POSIX)
        utf8=${ORVANE_UTF8_LOCALE:-C.UTF-8}
        if locale_dir_present "$utf8" || { command -v locale >/dev/null \
                && [ "$(LC_ALL=$utf8 locale charmap 2>/dev/null)" = UTF-8 ]; }; then
            if [ -n "${LC_ALL:-}" ]; then
                export LC_ALL=$utf8
            else
                export LC_CTYPE=$utf8
            fi
        else
            echo "orvane: the locale $utf8 is missing: names that are not ASCII do not keep their bytes" >&2
        fi
        locale_checked=(-Dorvane.tool.locale=checked)
        ;;
esac
