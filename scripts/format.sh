#!/usr/bin/env bash
# Lays out every tracked C and C++ file as .clang-format says, in place. Run it before a commit
# that changes C or C++ code; the test style_clang_format fails on any file it would change.
#
# Usage: scripts/format.sh [--check]
#   --check   change nothing; list each file that differs and fail (exit 1) if any does
# clang-format-19 does the work (Debian's package of that name; ORVANE_CLANG_FORMAT names
# another program of version 19). Without it the script says so and exits 77 with --check,
# 1 without.
set -euo pipefail
cd "$(dirname "$0")/.."

check=no
case ${1:-} in
    '') ;;
    --check) check=yes ;;
    -h | --help) sed -n 's/^# \{0,1\}//; 5,9p' "$0"; exit 0 ;;
    *) sed -n 's/^# \{0,1\}//; 5,9p' "$0" >&2; exit 2 ;;
esac

# missing REASON: the tool cannot be used; a skip for the check, an error otherwise.
missing() {
    if [ "$check" = yes ]; then
        echo "skipped: $1" >&2
        exit 77
    fi
    echo "format.sh: $1" >&2
    exit 1
}

tool=${ORVANE_CLANG_FORMAT:-clang-format-19}
command -v "$tool" >/dev/null ||
    missing "$tool is not installed (Debian package clang-format-19, scripts/install-deps.sh)"
# Versions differ in layout: only 19 gives the layout the tree is kept in.
version=$("$tool" --version)
[[ $version =~ version\ 19\. ]] ||
    missing "$tool is not clang-format 19 but: $version"
# A checkout of another owner (root running the tests in a developer's one) is still read.
git=(git -c safe.directory="$PWD")
"${git[@]}" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
    missing "$PWD is not a git checkout, whose tracked files name the sources"

# Tracked files only, so that nothing in a build tree counts (and none deleted since).
files=()
while IFS= read -r -d '' file; do
    [ -f "$file" ] && files+=("$file")
done < <("${git[@]}" ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
if [ "$check" = no ]; then
    exec "$tool" -i "${files[@]}"
fi
"$tool" --dry-run -Werror "${files[@]}" || {
    echo "format.sh: the files above differ from the layout of .clang-format;" \
        "scripts/format.sh lays them out" >&2
    exit 1
}
