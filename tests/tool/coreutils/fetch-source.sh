#!/usr/bin/env bash
# Fetches the Debian source of the installed coreutils into DIR (unpacked as DIR/src), through
# an apt configuration of its own: its own sources list with a deb-src entry for this machine's
# suite, its own state and cache directories under DIR. The system's apt sources are not read
# nor changed. Prints the source tree's path; exits 77 with the reason when it cannot be had.
set -uo pipefail
dir=${1:?usage: fetch-source.sh DIR}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
version=$(dpkg-query -W -f='${Version}' coreutils 2>/dev/null) \
    || { echo "coreutils is not installed as a Debian package" >&2; exit 77; }
src=$dir/coreutils-$version
if [ -f "$src/tests/init.sh" ]; then
    echo "$src"
    exit 0
fi
command -v dpkg-source >/dev/null \
    || { echo "dpkg-source is missing (Debian package dpkg-dev)" >&2; exit 77; }
# shellcheck disable=SC1091
. /etc/os-release
suite=${VERSION_CODENAME:-}
[ -n "$suite" ] || { echo "/etc/os-release names no Debian suite" >&2; exit 77; }
mirror=http://deb.debian.org/debian
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    uri=$(awk '/^URIs:/ && $2 ~ /debian\/?$/ {print $2; exit}' "$f")
    [ -n "$uri" ] && { mirror=${uri%/}; break; }
done
apt=$dir/apt
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d" \
    "$apt/preferences.d"
: >"$apt/status"
cat >"$apt/sources.list" <<SOURCES
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite-updates main
SOURCES
opts=(-o "Dir::Etc::sourcelist=$apt/sources.list" -o "Dir::Etc::sourceparts=$apt/sources.list.d"
      -o "Dir::Etc::preferencesparts=$apt/preferences.d"
      -o "Dir::State=$apt" -o "Dir::State::lists=$apt/lists" -o "Dir::State::status=$apt/status"
      -o "Dir::Cache=$apt/cache" -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
if ! apt-get "${opts[@]}" -qq update >"$dir/apt-update.log" 2>&1; then
    echo "apt-get update of the private deb-src list failed (see $dir/apt-update.log)" >&2
    exit 77
fi
if ! (cd "$dir" && apt-get "${opts[@]}" -qq source "coreutils=$version") \
        >"$dir/apt-source.log" 2>&1; then
    echo "apt-get source coreutils=$version failed (see $dir/apt-source.log)" >&2
    exit 77
fi
upstream=${version%-*}
[ -d "$dir/coreutils-$upstream" ] && [ "$dir/coreutils-$upstream" != "$src" ] \
    && mv "$dir/coreutils-$upstream" "$src"
[ -f "$src/tests/init.sh" ] || { echo "the unpacked source has no tests/init.sh" >&2; exit 77; }
echo "$src"
