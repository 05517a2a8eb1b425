#!/usr/bin/env bash
# Usage: shellcheck.sh SOURCE_DIR. Runs shellcheck (severity warning and above) on every
# tracked shell script of the checkout: by name (*.sh, *.bash) and by a first line that starts
# sh or bash (the launchers, .ci/run, bench's programs). .shellcheckrc at the root lets it follow the files
# the scripts source. Exits 77, saying why, without shellcheck or outside a git checkout.
set -euo pipefail
cd "$1"

# The installed launcher's template is checked as CMake writes it: launcher-env.bash in place of
# its marker, the rules and the relative paths as plain words.
template=cmake/orvane-installed.in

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
    [ "$file" = "$template" ] && continue
    case $file in
        *.sh | *.bash) scripts+=("$file") ;;
        *)
            IFS= read -r first <"$file" || true
            [[ $first =~ ^#!.*(/|[[:space:]])(ba|da)?sh([[:space:]]|$) ]] && scripts+=("$file")
            ;;
    esac
done < <("${git[@]}" ls-files -z)

echo "shellcheck $(shellcheck --version | sed -n 's/^version: //p'): ${#scripts[@]} scripts"
status=0
shellcheck --severity=warning --format=gcc "${scripts[@]}" || status=$?
installed=$(mktemp)
trap 'rm -f "$installed"' EXIT
while IFS= read -r line; do
    case $line in
        @ORVANE_LAUNCHER_ENV@) cat scripts/launcher-env.bash ;;
        *) line=${line//@ORVANE_LAUNCH_RULES@/rule=value}
           line=${line//@ORVANE_BIN_TO_JAR@/../share/orvane.jar}
           printf '%s\n' "${line//@ORVANE_BIN_TO_LIBRARY@/../lib/libOrvane.so.1}" ;;
    esac
done <"$template" >"$installed"
echo "$template, as written by CMake:"
shellcheck --severity=warning --format=gcc --shell=bash "$installed" || status=$?
exit "$status"
