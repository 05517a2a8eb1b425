#!/bin/sh
# Builds a locale into a folder for LOCPATH: build-locale.sh DIR NAME, where
# NAME is LANG_TERRITORY.CHARSET (de_DE.ISO-8859-1).
set -eu
dir=$1 name=$2
[ -f "$dir/$name/LC_CTYPE" ] && exit 0
mkdir -p "$dir"
# localedef exits 1 for warnings alone; the locale is then still written.
localedef -i "${name%%.*}" -f "${name#*.}" "$dir/$name" || [ -f "$dir/$name/LC_CTYPE" ]
