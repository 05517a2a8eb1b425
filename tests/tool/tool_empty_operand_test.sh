#!/bin/bash
# An empty operand names no file: every command refuses it where a name is expected as GNU's
# program does, with GNU's line (`ln: failed to create symbolic link '': No such file or
# directory`; chmod's, chown's, chgrp's and df's after the tool's name) and GNU's exit status, in the C and the C.UTF-8 locale,
# and leaves every file as GNU left it. No empty name may become "/" by a slash put after it:
# as root, `ln -sf dir/victim ''` once replaced /victim with a link, and `ln -s x ''` created
# /x.
#
# So that a faulty tool can reach nothing of the machine's, every case runs as root in a
# private mount namespace, chrooted into a scratch root: the system's folders bound there
# read-only, and the scratch root, its /tmp and its working folder the only places anything
# can be written. A case first runs GNU's program and then the tool on a fresh copy of the
# same fixture, and the two trees (the scratch root's own entries and the working folder's)
# must end alike.
# shellcheck source=jail-lib.sh
. "$(dirname "$0")/jail-lib.sh"
jail_stage "$0"
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
start_checks
jail_enter "$0"

# The fixture, in the working folder /orvane-eo-work and at the scratch root: a file, a
# directory, a link to it, and the files at the root that a slash after an empty name would
# reach. (No folder of the machine's is bound at a name that starts with /orvane-eo-.)
fixture() {
    cd / && rm -rf /orvane-eo-* && mkdir /orvane-eo-work && cd /orvane-eo-work || exit 1
    echo data >f
    chmod 640 f
    mkdir -p d src
    ln -s d dl
    echo victim >/orvane-eo-victim
    echo file >/orvane-eo-file
    chmod 600 /orvane-eo-file
}

# tree: the scratch root's own entries and the working folder's tree: name, type, mode,
# owner, link text, size.
tree() {
    find / -xdev -mindepth 1 -maxdepth 1 ! -name tmp -printf '%p %y %m %u:%g %l\n' | sort
    cat /orvane-eo-* 2>/dev/null
    find /orvane-eo-work -printf '%p %y %m %u:%g %l %s\n' | sort
}

# A case: the command's words split at |, "@" standing for the empty operand. The tool and
# GNU's program are given the same words.
cases=(
    "chmod|644|@"
    "chmod|644|@|f"
    "chmod|-R|644|@"
    "chmod|-R|--no-preserve-root|644|@"
    "chmod|--reference=@|f"
    "chown|0|@|f"
    "chown|@|f"
    "chown|@|@"
    "chown|:|@"
    "chown|-R|0:0|@"
    "chown|--reference=@|f"
    "chgrp|0|@"
    "chgrp|@|f"
    "chgrp|@|@"
    "chgrp|-R|0|@"
    "chgrp|--reference=@|f"
    "stat|@"
    "stat|-c|%n|@|f"
    "stat|-L|-c|%n|@"
    "readlink|-v|@"
    "readlink|-q|@"
    "readlink|-fv|@"
    "readlink|-ev|@"
    "readlink|-mv|@"
    "df|@"
    "df|-P|@"
    "unlink|@"
    "ln|-s|orvane-eo-x|@"
    "ln|-sf|src/orvane-eo-victim|@"
    "ln|-sfn|src/orvane-eo-victim|@"
    "ln|-sT|orvane-eo-x|@"
    "ln|-sr|orvane-eo-x|@"
    "ln|-sv|src/orvane-eo-file|@"
    "ln|-s|@|orvane-eo-y"
    "ln|-sf|@|f"
    "ln|-sf|@|d"
    "ln|-s|@|d"
    "ln|-sr|@|d"
    "ln|-s|@|@"
    "ln|-sr|@|@"
    "ln|-s|@|."
    "ln|-sfr|@|d"
    "ln|-srT|@|d"
    "ln|-sf|orvane-eo-x|@|d"
    "ln|-s|@"
    "ln|-s|orvane-eo-x|orvane-eo-y|@"
    "ln|-s|orvane-eo-x|@|d"
    "ln|-s|-t|@|orvane-eo-x"
    "ln|-s|--target-directory=@|orvane-eo-x"
    "ln|-s|-t|d|orvane-eo-x|@"
    "ln|-s|-t|.|@"
    "ln|-sf|-t|d/|@|orvane-eo-x"
)

# gnu_lines COMMAND FILE: GNU's standard error as the tool writes it: the commands that word
# their lines as GNU's programs do write them as they are; the others put "orvane: " before
# each line.
gnu_lines() {
    case $1 in
        chmod | chown | chgrp | df | ln | stat | readlink | unlink) cat "$2" ;;
        *) sed -e 's/^/orvane: /' "$2" ;;
    esac
}

for locale in C C.UTF-8; do
    for case in "${cases[@]}"; do
        IFS='|' read -ra words <<<"$case"
        args=()
        for word in "${words[@]}"; do
            args+=("${word//@/}")
        done
        fixture
        LC_ALL=$locale "${args[@]}" >"$tmp/gnu.out" 2>"$tmp/gnu.err"
        gnu_status=$?
        gnu_tree=$(tree)
        fixture
        tool_prefix=(env LC_ALL="$locale")
        tool "${args[@]}"
        label="$locale: ${words[*]}"
        [ "$out" = "$(cat "$tmp/gnu.out")" ] || fail "$label: standard output differs from GNU's"
        [ "$status" = "$gnu_status" ] || fail "$label: exit status $status, GNU's $gnu_status"
        expected=$(gnu_lines "${words[0]}" "$tmp/gnu.err")
        [ "$err" = "$expected" ] || fail "$label: standard error differs; GNU's, as the tool
writes it:
$expected"
        [ "$(tree)" = "$gnu_tree" ] || fail "$label: the files differ from GNU's:
$(diff <(echo "$gnu_tree") <(tree))"
    done
done
finish
