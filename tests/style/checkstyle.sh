#!/usr/bin/env bash
# Usage: checkstyle.sh SOURCE_DIR. Runs checkstyle with tests/style/checkstyle.xml on every
# tracked Java file of the checkout (the library's, the tests' and the benchmarks'): the layout
# the code is written in (4-space indentation, lines of at most 120 characters, no tabs or
# trailing blanks), imports (no star, none unused, static ones first, each group sorted), the
# Java naming conventions, braces (a body on a line of its own is in braces) and, outside the
# tests and benchmarks, methods of at most 60 lines. Exits 77,
# saying why, without checkstyle or outside a git checkout.
set -euo pipefail
cd "$1"

skip() {
    echo "skipped: $1"
    exit 77
}
command -v checkstyle >/dev/null ||
    skip "checkstyle is not installed (Debian package checkstyle, scripts/install-deps.sh)"
git=(git -c safe.directory="$PWD")
"${git[@]}" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
    skip "$PWD is not a git checkout, whose tracked files name the Java sources"

files=()
while IFS= read -r -d '' file; do
    [ -f "$file" ] && files+=("$file")
done < <("${git[@]}" ls-files -z -- '*.java')
echo "$(checkstyle --version): ${#files[@]} files"
# checkstyle exits with the count of errors; its report names each file, line and check.
checkstyle -c tests/style/checkstyle.xml "${files[@]}" | grep -v '^Starting audit\.\.\.$'
