#!/bin/bash
# The offline walk-through of docs/maven.md, run as written: its files are written from the
# document's blocks (a block whose first line names a file, "<!-- pom.xml -->" or
# "// src/main/java/app/Main.java"), its command blocks ("# In the source tree ..." and
# "# In the project's folder:") are run line by line, and the output of the last command must
# be the "text" block that follows. Three things differ from a reader's machine, each in the
# test's temporary folder: /opt/orvane is a fresh prefix, ~ a fresh home (Maven's user.home,
# so also its local repository), and the source tree's "build" the build tree; "java" runs
# through run-java.sh, so that a WARNING line (the JNI checker's included) fails the test.
#
# Environment: DOC (docs/maven.md), ORVANE_BUILD, MVN, JAVA, RUN_JAVA.
set -euo pipefail
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
require_mvn
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/opt/orvane
home=$tmp/home
source_tree=$tmp/source
project=$tmp/project
mkdir -p "$home" "$source_tree" "$project"
ln -s "$ORVANE_BUILD" "$source_tree/build"
export HOME=$home MAVEN_OPTS="-Duser.home=$home"
# mvn finds itself by name, as a reader's shell would.
mkdir "$tmp/bin"
ln -s "$mvn_path" "$tmp/bin/mvn"
export PATH=$tmp/bin:$PATH

# The section's fenced blocks, one file each: NNN.LANG.
mkdir "$tmp/blocks"
awk -v dir="$tmp/blocks" '
    /^## / { inside = ($0 ~ /^## A project built offline/) }
    inside && /^```/ && !open { open = 1; n++; lang = substr($0, 4); if (lang == "") lang = "none"
                                file = sprintf("%s/%03d.%s", dir, n, lang); printf "" >file; next }
    open && /^```$/ { open = 0; close(file); next }
    open { print >>file }
' "$DOC"
blocks=("$tmp/blocks"/*)
[ ${#blocks[@]} -ge 5 ] || fail "only ${#blocks[@]} blocks found in the walk-through of $DOC"

last_output=
ran=0
for block in "${blocks[@]}"; do
    sed -i "s|/opt/orvane|$prefix|g" "$block"
    first=$(head -n 1 "$block")
    case $first in
        '<!-- '*' -->' | '// '*)
            name=${first#<!-- }
            name=${name% -->}
            name=${name#// }
            # The document's own ~/ (a name in it, not this shell's home).
            # shellcheck disable=SC2088
            case $name in
                '~/'*) target=$home/${name#'~/'} ;;
                *) target=$project/$name ;;
            esac
            mkdir -p "$(dirname "$target")"
            cp "$block" "$target"
            echo "wrote $name"
            ;;
        '# In the source tree'* | "# In the project's folder"*)
            where=$project
            case $first in '# In the source tree'*) where=$source_tree ;; esac
            while IFS= read -r line; do
                case $line in '#'* | '') continue ;; esac
                echo "running: $line"
                case $line in
                    'java '*) line="\"\$RUN_JAVA\" \"\$JAVA\" ${line#java }" ;;
                esac
                log=$tmp/command-$((ran += 1)).log
                (cd "$where" && bash -c "$line") >"$log" 2>&1 ||
                    { cat "$log"; fail "the documented command failed: $line"; }
                last_output=$log
            done <"$block"
            ;;
        *)
            case $block in
                *.text)
                    [ -n "$last_output" ] || fail "an output block before any command"
                    diff -u "$block" "$last_output" || fail "the last command's output is not the documented one"
                    echo "output as documented"
                    ;;
                *) fail "a block in the walk-through that is neither a file nor commands: $first" ;;
            esac
            ;;
    esac
done
[ "$ran" -ge 3 ] || fail "only $ran documented commands ran"

# Maven took nothing from the network and verified Orvane's checksums.
mvn_log=$(grep -l 'BUILD SUCCESS' "$tmp"/command-*.log) || fail "no Maven build succeeded"
if grep -E '^\[INFO\] Download(ing|ed) from' "$mvn_log" | grep -v ': file://'; then
    fail "Maven fetched from somewhere else"
fi
if grep -i 'checksum' "$mvn_log"; then
    fail "Maven could not verify a checksum"
fi
grep -q "Downloaded from orvane: file://$prefix/.*/orvane-1.0.0.jar" "$mvn_log" ||
    fail "Maven did not resolve the jar from the installed repository"
echo "the walk-through of $DOC works as written"
