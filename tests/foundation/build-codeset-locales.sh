#!/bin/sh
# build-codeset-locales.sh DIR: builds into DIR (for LOCPATH) locales whose
# code set names are spelled as given, from copies of the system's charmaps
# with another <code_set_name>:
#   cs_C, cs_POSIX, cs_ASCII   ASCII, named C, POSIX and ASCII
#   cs_utf8                    UTF-8, named utf8
#   cs_unknown                 ASCII, under a name that iconv does not know
#   cs_sjis                    SHIFT_JIS, whose 0x5C and 0x7E come back as U+00A5, U+203E
set -eu
dir=$1
charmaps=/usr/share/i18n/charmaps
mkdir -p "$dir"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build() {  # build LOCALE CHARMAP CODE_SET_NAME
    [ -f "$dir/$1/LC_CTYPE" ] && return 0
    zcat "$charmaps/$2.gz" | sed "s/^<code_set_name> .*/<code_set_name> $3/" >"$work/$1.charmap"
    localedef -i C -f "$work/$1.charmap" "$dir/$1" || [ -f "$dir/$1/LC_CTYPE" ]
}
build cs_C ANSI_X3.4-1968 C
build cs_POSIX ANSI_X3.4-1968 POSIX
build cs_ASCII ANSI_X3.4-1968 ASCII
build cs_utf8 UTF-8 utf8
build cs_unknown ANSI_X3.4-1968 ORVANE-NO-SUCH-CODESET
build cs_sjis SHIFT_JIS SHIFT_JIS
