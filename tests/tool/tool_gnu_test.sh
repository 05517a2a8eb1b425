#!/usr/bin/env bash
# The tool's GNU options against GNU coreutils, case by case, on a small tree of a file, an
# executable, a directory, links to each and a dangling link. A command that changes files
# runs on two fresh copies of the tree, GNU's in one, the tool's in the other, and both trees
# must end alike (type, mode, owner, link text of every entry); a command that only reads runs
# on the same tree. Exit status and standard output must match; standard error only in being
# empty or not (the tool's error lines are its own; readlink runs with -q, as GNU's readlink is
# silent by default). Run as root and, through as-nobody.sh, as
# user 65534, for whom some changes fail alike.
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/check-lib.sh
. "$here/../support/check-lib.sh"
start_checks

umask 022
d=$tmp/gnu
mkdir -p "$d"
me=$(id -un)
# Another user and group than this process's, for the changes that need root.
other_user=nobody other_group=nogroup
[ "$me" = nobody ] && other_user=root other_group=root

# fixture DIR: the tree the cases work on.
fixture() {
    rm -rf "$1"
    mkdir -p "$1/d/sub"
    : >"$1/f"
    printf 'x\n' >"$1/x"
    : >"$1/d/inner"
    chmod 0644 "$1/f" "$1/d/inner"
    chmod 0755 "$1/x" "$1/d"
    ln -s f "$1/l"
    ln -s d "$1/ld"
    ln -s nowhere "$1/dang"
    ln -s loop "$1/loop"
}

# state DIR: every entry's type, mode, owner and link text.
state() {
    (cd "$1" && find . -mindepth 1 -printf '%p %y %m %u:%g %l\n' | sort)
}

# compare CASE: what the last GNU run left in gnu_* against the tool's run.
compare() {
    local what=$1
    [ "$status" = "$gnu_status" ] \
        || fail "$what: exit status $status, GNU's $gnu_status (GNU's stderr: $gnu_err)"
    [ "$out" = "$gnu_out" ] || fail "$what: standard output differs from GNU's:
$gnu_out"
    if [ -z "$err" ] && [ -n "$gnu_err" ] || [ -n "$err" ] && [ -z "$gnu_err" ]; then
        fail "$what: GNU's standard error is '$gnu_err'"
    fi
    # ln, stat, readlink and unlink write GNU's very lines, but for a usage error (the
    # tool's own, with its hint).
    case $what in
        ln* | stat* | readlink* | unlink*)
            [[ $gnu_err == *"Try '"* ]] && return
            [ "$err" = "$gnu_err" ] || fail "$what: standard error differs from GNU's:
$gnu_err" ;;
    esac
}

# gnu_run DIR COMMAND ARG...: runs GNU's command in DIR; sets gnu_status, gnu_out, gnu_err.
# (Called through eval.)
# shellcheck disable=SC2317
gnu_run() {
    local dir=$1
    shift
    gnu_out=$(cd "$dir" && "$@" 2>"$tmp/.gnu-err")
    gnu_status=$?
    gnu_err=$(cat "$tmp/.gnu-err")
}

# changes "COMMAND ARG...": a case that changes files, on two fresh trees.
changes() {
    fixture "$d/g"
    fixture "$d/o"
    # shellcheck disable=SC2086
    eval "gnu_run \"\$d/g\" $1"
    (cd "$d/o" && eval "tool $1; declare -p status out err" >"$tmp/.result")
    # shellcheck disable=SC1091
    . "$tmp/.result"
    last_command="orvane $1"
    compare "$1"
    local gs os
    gs=$(state "$d/g") os=$(state "$d/o")
    [ "$gs" = "$os" ] || fail "$1: the trees differ (GNU's, then the tool's):
$(diff <(echo "$gs") <(echo "$os"))"
}

# reads "COMMAND ARG...": a case that only reads, on one tree.
reads() {
    eval "gnu_run \"\$d/r\" $1"
    (cd "$d/r" && eval "tool $1; declare -p status out err" >"$tmp/.result")
    # shellcheck disable=SC1091
    . "$tmp/.result"
    last_command="orvane $1"
    compare "$1"
}

# ---- changes
change_cases=(
    # chmod: -c -v -f, modes given as options, --reference, the umask without a class letter
    "chmod -c g+w f x"
    "chmod -v u+x,o-r f d"
    "chmod -c 644 f"
    "chmod -cf 999 f"
    "chmod -f u+x missing f"
    "chmod --reference=x f d"
    "chmod -w f"
    "chmod f -w"
    "chmod -w -x f x"
    "chmod -- -w f"
    "chmod -v +x f"
    "chmod -v =r d"
    "chmod --changes a=,u=rwx,=u f x"
    "chmod"
    "chmod u+x"
    # -R: a link below the start is passed over by chmod, changed itself by chown and chgrp
    "chmod -R go-rx d"
    "chmod -Rv u-w,o+w d f"
    "chmod -Rc a+X d"
    "chown -R $other_user d"
    "chown -Rv $other_user:$other_group d"
    "chgrp -Rc $other_group d x"
    # chown and chgrp: -h on links and dangling links, -c -v -f, empty specs, keep-ids
    "chown -c $other_user f"
    "chown -v :$other_group f d"
    "chown -h $other_user l dang"
    "chown -hc $other_user:$other_group ld"
    "chown -v $me f"
    "chown '' f"
    "chown : f"
    "chown 65534: f"
    "chown $other_user: f"
    "chown -f no-such-user-z f"
    "chown --reference=d f"
    "chown -c 0:0 f"
    "chgrp -c $other_group f x"
    "chgrp -hv $other_group l"
    "chgrp '' f"
    "chgrp 4294967295 f"
    "chgrp -f $other_group missing f"
    "chgrp --reference=x -v f"
    # ln: -s -f -n -T -t -r -v, a link into a directory, LINK left out
    "ln -s f new"
    "ln -s f l"
    "ln -sf x l"
    "ln -sf x d"
    "ln -sfn x ld"
    "ln -sf x ld"
    "ln -sT f ld"
    "ln -sTf f dang"
    "ln -s -t d f x"
    "ln --symbolic --target-directory=d f"
    "ln -s f d"
    "ln -s f ld"
    "ln -s x/ d"
    "ln -sr d/inner rel"
    "ln -sr f d/sub/up"
    "ln -srf x l"
    "ln -sv f new"
    "ln -s f"
    "ln -s d/inner"
    "ln -s f x d"
    "ln -s f x dang"
    "ln -s nowhere dang/below"
    # ln: hard links (the default), -L and -P, backups, -f and -i
    "ln f new"
    "ln -v f x d"
    "ln f x"
    "ln -f f x"
    "ln -fv x f"
    "ln f f"
    "ln -f f f"
    "ln d newd"
    "ln -d d newd"
    "ln missing new"
    "ln -L l hl"
    "ln -P l hl"
    "ln -L dang hl"
    "ln -P dang hl"
    "ln -L ld hl"
    "ln -bv f x"
    "ln -b -S .old -v f x"
    "ln --backup=numbered -v f x"
    "ln --backup=nil -v f x"
    "ln --backup=never -sv f x"
    "ln --backup=off -f f x"
    "ln -sbv f l"
    "ln -sfbv f dang"
    "ln -f -t d f x"
    "ln -T f d"
    "ln -r f rel"
    "ln -s -t missing f"
    "ln -st f x"
    "ln f x missing"
    "unlink missing"
    # unlink
    "unlink l"
    "unlink dang"
    "unlink f l"
    "unlink d"
)
# Each case, and each group below, is one of the parts (part_case).
for c in "${change_cases[@]}"; do
    part_case || continue
    changes "$c"
done
if part_case; then
    umask 027
    changes "chmod a=,u=rwx,=u f"
    changes "chmod g=u,-w x d"
    umask 077
    changes "chmod -x x"
    changes "chmod -f -x x"
    umask 022
fi

# ---- reads, on one tree
fixture "$d/r"
read_cases=(
    "readlink -q l ld dang"
    "readlink -q f"
    "readlink -q -f l ld/inner dang loop missing missing/x f/ d/ ld/../x"
    "readlink -q -e l ld/inner dang loop missing f/ ./d/sub/.. /"
    "readlink -q -m dang/a/../b missing/../../x loop f/x //"
    "readlink -q -n l"
    "readlink -q -n l ld"
    "readlink -qe missing"
    "stat -c '%a %A %F %n %N %s %u %U %g %G %h %i %d %m' f x d l ld ld/ dang d/inner"
    "stat --format='[%5a|%-6s|%04a|%#a]' f d"
    "stat --printf='%n\t%s\n%%\x41\101\\\\' f x"
    "stat -c '%X %Y %.9Y %.3Z %y %z' f d"
    "stat -c %F ld/ l/ dang/"
    "stat -c %n missing f"
    "stat -c '%a %q' f"
    "stat -t f d l dang"
    "stat -L -t l ld"
    "stat -L -c '%n %i %F' l ld dang"
    "stat -f -c '%n %T %t %l %s %S' . d l"
    "stat -f -t /proc"
    "stat -f missing"
    "stat -c %N l ld dang"
    "stat f d l"
    "stat missing"
    "stat --printf='%n\\q\\' f"
    "stat -c '%5%' f"
    "stat -c 'a%Cb' f"
    "readlink missing f"
    "readlink -v missing f loop"
    "readlink -fv loop dang/x f/x"
    # df on file systems whose figures stay put while the test runs: devtmpfs, proc
    "df -P /dev /proc"
    "df -T -P /dev"
    "df --output=source,fstype,size,used,avail,pcent,file,target /dev/null /proc"
    "df --output=target,file -h /dev /dev/null"
    "df -hT --total /dev /proc"
    "df -k /dev"
    "df -Ph /dev"
    "df -lP /dev"
    "df --output=bogus /dev"
    "df -i /dev /proc"
    "df -ihT --total /dev /proc"
    "df -Pi /dev"
    "df --output=itotal,iused,iavail,ipcent,target /dev /proc"
    "df --output /dev"
    "df -i --output=target /dev"
    "df -BM --total /dev /proc"
    "df -B1000 -P /dev"
    "df --block-size=KB /dev"
    "df -B1536 /dev"
    "df -BKiB /dev"
    "df -B2K -T /dev"
    "df -B1.5K /dev"
    "df -B0 /dev"
    "df -t devtmpfs /dev /proc"
    "df -x devtmpfs --output=target /dev /proc"
    "df -t ext4 /dev"
    "df -a -t proc -P"
    "chmod --version"
    "readlink --help"
)
for c in "${read_cases[@]}"; do
    part_case || continue
    # --version and --help texts are the tool's own: only the status is compared.
    case $c in
        *--version | *--help)
            eval "gnu_run \"\$d/r\" $c"
            (cd "$d/r" && eval "tool $c; declare -p status" >"$tmp/.result")
            # shellcheck disable=SC1091
            . "$tmp/.result"
            [ "$status" = "$gnu_status" ] || fail "$c: exit status $status, GNU's $gnu_status"
            ;;
        *) reads "$c" ;;
    esac
done

# -R refuses / unless --no-preserve-root (GNU's chmod and chown take it by default; the tool
# keeps the safe default).
for c in "chmod -R u+w /" "chown -R $me /" "chgrp -Rf $(id -gn) /tmp/.."; do
    part_case || continue
    # shellcheck disable=SC2086
    tool $c
    if [ "$status" != 1 ] || [ -n "$out" ]; then
        fail "$c was not refused"
    fi
    expect_in "use --no-preserve-root to override this failsafe" err
done

# -z ends names with a zero byte, which a shell variable cannot hold.
for c in "readlink -z l ld" "readlink -fz ld/sub dang"; do
    part_case || continue
    # shellcheck disable=SC2086
    (cd "$d/r" && $c) >"$tmp/gnu-z"
    # shellcheck disable=SC2086
    (cd "$d/r" && "$jdk/bin/java" -jar "$ORVANE_JAR" $c) >"$tmp/tool-z"
    cmp -s "$tmp/gnu-z" "$tmp/tool-z" || fail "$c: output differs from GNU's:
$(od -c "$tmp/gnu-z")
$(od -c "$tmp/tool-z")"
done

finish
