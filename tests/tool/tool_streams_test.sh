#!/bin/bash
# What surrounds a run: standard output that cannot be written (a full device, a closed
# descriptor) fails the run with one line as coreutils' does; a removed working directory
# leaves absolute paths working and relative ones failing as missing, with nothing but the
# command's output on standard output; ./orvane refuses a build directory that another user
# owns or may write.
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
start_checks
need_root

real_java=$ORVANE_JAVA_HOME/bin/java
f=$tmp/file
: >"$f"
ln -s target "$tmp/link"

# run_to WHERE HOW ARG...: the tool with standard output on /dev/full (WHERE = full) or closed
# (closed), with java -jar (HOW = jar) or through ./orvane (launcher); sets status and err.
run_to() {
    local where=$1 how=$2
    shift 2
    local cmd
    if [ "$how" = jar ]; then
        cmd=("$real_java" -Dorvane.library.path="$ORVANE_BUILD/libOrvane.so.1" -jar "$ORVANE_JAR")
    else
        cmd=(env JAVA_HOME="$ORVANE_JAVA_HOME" ORVANE_BUILD_DIR="$ORVANE_BUILD"
             "$ORVANE_SOURCE/orvane")
    fi
    last_command="$where $how $*"
    out=
    if [ "$where" = full ]; then
        "${cmd[@]}" "$@" >/dev/full 2>"$tmp/.err"
    else
        "${cmd[@]}" "$@" >&- 2>"$tmp/.err"
    fi
    status=$?
    err=$(without_picked_up "$tmp/.err")
}

# ---- a lost write: status 1 and the reason, for every command that prints
for how in jar launcher; do
    for where in full closed; do
        case $where in
            full) reason="No space left on device" ;;
            closed) reason="Bad file descriptor" ;;
        esac
        for args in "stat $f" "readlink $tmp/link" "df /" "mounts" "--help" "stat --help" \
                "--version"; do
            # shellcheck disable=SC2086
            run_to "$where" "$how" $args
            expect 1 "" "orvane: write error: $reason"
        done
    done
done
# A command that prints nothing has nothing to lose, as with GNU.
run_to full launcher chmod 600 "$f"
expect 0 "" ""

# ---- a removed working directory
gone=$tmp/gone
mkdir "$gone"
: >"$tmp/relative"
cd "$gone" || exit 1
rmdir "$gone"
launcher env ORVANE_BUILD_DIR="$ORVANE_BUILD" "$ORVANE_SOURCE/orvane" readlink "$tmp/link"
[ "$status" = 0 ] && [ "$out" = target ] || fail "removed cwd: an absolute path failed"
for args in "stat relative" "chmod 600 relative" "readlink -v link" "ln -s x relative"; do
    # shellcheck disable=SC2086
    launcher env ORVANE_BUILD_DIR="$ORVANE_BUILD" "$ORVANE_SOURCE/orvane" $args
    [ "$status" = 1 ] && [ -z "$out" ] || fail "removed cwd: $args"
    grep -q "^orvane: relative: No such file or directory (ENOENT)$\|^orvane: link: .*(ENOENT\|\
^stat: cannot statx 'relative': No such file or directory$\|\
^readlink: link: No such file or directory$\|\
^ln: failed to create symbolic link 'relative': No such file or directory$\|\
^chmod: cannot access 'relative': No such file or directory$" \
        <<<"$err" || fail "removed cwd: $args: no ENOENT line"
done
cd /
[ "$(mode_of "$tmp/relative")" = 0644 ] && [ ! -L /relative ] && [ ! -e /x ] \
    || fail "removed cwd: a relative path reached another directory"

# ---- the class-data archive of the build: ./orvane with the build's own java maps it (the VM
# fails under -Xshare:on where it cannot) and prints what it prints without
if [ -s "$ORVANE_BUILD/orvane.jsa.java" ]; then
    launcher env ORVANE_BUILD_DIR="$ORVANE_BUILD" "$ORVANE_SOURCE/orvane" stat "$f"
    without=$out
    checked env JAVA_HOME="$ORVANE_JAVA_HOME" JAVA_OPTS=-Xshare:on ORVANE_BUILD_DIR="$ORVANE_BUILD" \
        "$ORVANE_SOURCE/orvane" stat "$f"
    expect 0 "$without" ""
else
    echo "note: the build has no class-data archive; its check is skipped"
fi

# ---- ORVANE_BUILD_DIR from someone else: owned by uid 65534, or writable by others
foreign=$tmp/foreign
mkdir "$foreign"
cp "$ORVANE_JAR" "$foreign/orvane.jar"
cp "$ORVANE_BUILD/libOrvane.so.1" "$foreign/"
for setup in "chown -R 65534 $foreign" "chmod 777 $foreign" "chmod 666 $foreign/orvane.jar" \
        "chown 65534 $foreign/libOrvane.so.1"; do
    chown -R 0 "$foreign"
    chmod 755 "$foreign"
    chmod 644 "$foreign"/*
    $setup
    launcher env ORVANE_BUILD_DIR="$foreign" "$ORVANE_SOURCE/orvane" stat "$f"
    [ "$status" = 1 ] && [ -z "$out" ] || fail "$setup: the foreign build ran"
    expect_in "orvane: refusing ORVANE_BUILD_DIR=$foreign: " err
done
chown -R 0 "$foreign"
chmod 755 "$foreign"
chmod 644 "$foreign"/*
launcher env ORVANE_BUILD_DIR="$foreign" "$ORVANE_SOURCE/orvane" readlink "$tmp/link"
expect 0 target ""

finish
