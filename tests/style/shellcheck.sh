#!/usr/bin/env bash
# Usage: shellcheck.sh SOURCE_DIR. Runs shellcheck (severity warning and above) on every
# tracked shell script of the checkout: by name (*.sh, *.bash) and by a first line that starts
# sh or bash (the launchers, .ci/run, bench's programs). .shellcheckrc at the root lets it follow the files
# the scripts source. Exits 77, saying why, without shellcheck or outside a git checkout.
set -euo pipefail
cd "$1"

# Being rewritten: the installed launcher's template, checked again once that work is in.
pending=(cmake/orvane-installed.in)

skip() {
    echo "skipped: $1"
    exit 77
}
command -v shellcheck >/dev/null ||
    skip "shellcheck is not installed (Debian package shellcheck, scripts/install-deps.sh)"
git=(git -c safe.directory="$PWD")
"${git[@]}" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
    skip "$PWD is not a git checkout, whose tracked files name the scripts"

scripts=()
while IFS= read -r -d '' file; do
    [ -f "$file" ] || continue
    for p in "${pending[@]}"; do
        [ "$file" = "$p" ] && continue 2
    done
    case $file in
        *.sh | *.bash) scripts+=("$file") ;;
        *)
            IFS= read -r first <"$file" || true
            [[ $first =~ ^#!.*(/|[[:space:]])(ba|da)?sh([[:space:]]|$) ]] && scripts+=("$file")
            ;;
    esac
done < <("${git[@]}" ls-files -z)

echo "shellcheck $(shellcheck --version | sed -n 's/^version: //p'): ${#scripts[@]} scripts"
shellcheck --severity=warning --format=gcc "${scripts[@]}"
