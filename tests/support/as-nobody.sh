#!/bin/bash
# as-nobody.sh COMMAND...: runs a command as the unprivileged user 65534 with no supplementary
# groups. Without root that cannot be done: the test reports itself skipped.
#
# The checkout and its build may lie where user 65534 cannot search (root's home is 0700, and
# so is a mktemp -d folder). So the command runs from a world-readable copy, in a fresh
# temporary folder that is removed afterwards, of what it may need:
#   - the source tree's tests/, the launcher and its scripts/ (this script's tree);
#   - of the build tree ORVANE_BUILD: the library and the jar, and every file or folder in it
#     that an argument or an environment variable names (the test program, the test jar, the
#     locales built for the tests). Nothing else: other tests write their output there
#     meanwhile.
# Every argument, every environment variable and the working folder that name a place in one
# of the two trees name the same place in the copy instead. The test programs find the library
# relative to themselves ($ORIGIN), and ORVANE_TEST_CLASS_PATH names the copy's jar.
set -u
if [ "$(id -u)" != 0 ]; then
    echo "SKIPPED: running as another user needs root" >&2
    exit 77
fi
# ORVANE_NOBODY_GROUPS (gids, comma-separated) gives the user those supplementary groups.
if [ -n "${ORVANE_NOBODY_GROUPS:-}" ]; then
    as_nobody=(setpriv --reuid=65534 --regid=65534 --groups="$ORVANE_NOBODY_GROUPS")
else
    as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

source_tree=$(cd "$(dirname "$0")/../.." && pwd -P)
build_tree=
if [ -n "${ORVANE_BUILD:-}" ]; then
    build_tree=$(cd "$ORVANE_BUILD" && pwd -P) || exit 1
fi

stage=$(mktemp -d /tmp/orvane-as-nobody.XXXXXX) || exit 1
trap 'rm -rf "$stage"' EXIT
chmod 0755 "$stage"

mkdir "$stage/source"
cp -a "$source_tree/tests" "$stage/source/"
if [ -f "$source_tree/orvane" ]; then
    # The launcher reads its rules from scripts/.
    cp -a "$source_tree/orvane" "$source_tree/scripts" "$stage/source/"
fi
# from_build PATH: copies PATH, a file or folder of the build tree, to its place in the copy.
from_build() {
    local relative=${1#"$build_tree"/}
    if [ -e "$1" ] && [ ! -e "$stage/build/$relative" ]; then
        mkdir -p "$stage/build/$(dirname "$relative")"
        cp -a "$1" "$stage/build/$relative" || exit 1
    fi
}
if [ -n "$build_tree" ]; then
    mkdir "$stage/build"
    for f in "$build_tree"/libOrvane.so* "$build_tree/orvane.jar"; do
        from_build "$f"
    done
    # The places named in the arguments and the environment, as words between : = ; , and
    # blanks (class paths, -Dname=value, LOCPATH, ...).
    texts=("$@")
    while IFS= read -r name; do
        texts+=("${!name}")
    done < <(compgen -e)
    for text in "${texts[@]}"; do
        IFS=':=;, ' read -r -a words <<<"$text"
        for word in ${words[@]+"${words[@]}"}; do
            case $word in
                "$build_tree"/*) from_build "$word" ;;
            esac
        done
    done
fi
chmod -R a+rX "$stage"

# in_copy TEXT: TEXT with each place in the two trees replaced by that place in the copy. The
# build tree goes first: it may lie inside the source tree.
in_copy() {
    local text=$1
    if [ -n "$build_tree" ]; then
        text=${text//"$build_tree"/"$stage/build"}
    fi
    printf '%s' "${text//"$source_tree"/"$stage/source"}"
}

args=()
for arg in "$@"; do
    args+=("$(in_copy "$arg")")
done
while IFS= read -r name; do
    value=${!name}
    copied=$(in_copy "$value")
    if [ "$copied" != "$value" ]; then
        export "$name=$copied"
    fi
done < <(compgen -e)
if [ -n "$build_tree" ] && [ -z "${ORVANE_TEST_CLASS_PATH:-}" ]; then
    export ORVANE_TEST_CLASS_PATH=$stage/build/orvane.jar
fi
here=$(in_copy "$(pwd -P)")
mkdir -p "$here" && chmod a+rx "$here" && cd "$here" || exit 1

if ! "${as_nobody[@]}" sh -c 'test -r . && command -v "$1"' sh "${args[0]}" >/dev/null 2>&1; then
    echo "FAILED: user 65534 cannot reach ${args[0]} or $(pwd) in the copy $stage" >&2
    exit 1
fi
"${as_nobody[@]}" "${args[@]}"
