#!/bin/bash
# The Java examples of README.md and docs/java-api.md, taken as they stand: each complete class
# compiles with the README's javac command and runs with its java command, and does what its
# comments say (the ownership example as root only); the README's example runs on the tree the
# README's commands make and prints what the README shows.
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
start_checks

readme=$ORVANE_SOURCE/README.md
java_notes=$ORVANE_SOURCE/docs/java-api.md
w=$tmp/readme
mkdir "$w"
cp "$ORVANE_JAR" "$w/orvane.jar"
cd "$w" || exit 1

make_tree='mkdir -p demo/sub && echo text >demo/sub/notes.txt'
for line in "$make_tree" 'javac -cp orvane.jar Example.java' 'java -cp orvane.jar:. Example demo'; do
    grep -qxF -- "$line" "$readme" || fail "the README lacks the command: $line"
done

# Each ```java block that declares a public class, into CLASS.java.
perl -ne '
    if (/^```java$/) { $in = 1; $text = ""; next }
    if ($in && /^```$/) {
        $in = 0;
        if ($text =~ /^public class (\w+)/m) {
            open my $f, ">", "$1.java" or die; print $f $text; close $f;
        }
        next;
    }
    $text .= $_ if $in;' "$readme" "$java_notes"
for class in Example Triplets Changes Space; do
    [ -f "$class.java" ] || fail "neither the README nor docs/java-api.md has a complete class $class"
    checked "$ORVANE_JAVA_HOME/bin/javac" -cp orvane.jar "$class.java"
    [ "$status" = 0 ] || fail "javac -cp orvane.jar $class.java failed"
done

# The README's example on the tree its commands make, with the output it shows (the owner named
# there is whoever runs it, the umask 022), and the modes it says it sets.
(umask 022 && eval "$make_tree") || fail "the README's tree was not made"
readme_output=$(awk '/^```java$/ { java = 1 } java && /^```$/ { java = 0; after = 1; next }
    after && /^```$/ { if (block) exit; block = 1; next } block { print }' "$readme")
checked "$jdk/bin/java" -cp orvane.jar:. Example demo
expect 0 "${readme_output//alice/$(id -un)}" ""
[ "$(stat -c %a demo demo/sub demo/sub/notes.txt | tr '\n' ' ')" = "700 750 640 " ] \
    || fail "Example left the modes $(stat -c %a demo demo/sub demo/sub/notes.txt | tr '\n' ' ')"

checked "$jdk/bin/java" -cp orvane.jar:. Triplets /etc/passwd
expect 0 "/etc/passwd: $(stat -c %a /etc/passwd | sed 's/^.*\(...\)$/\1/')
2 File does not exist on system or the file name was too long." ""

checked "$jdk/bin/java" -cp orvane.jar:. Space
[ "$status" = 0 ] && grep -qx / <<<"$out" && grep -qE '^[0-9,]+ of [0-9,]+ bytes free$' <<<"$out" \
    || fail "Space: no mount list or no space line"

if [ "$(id -u)" = 0 ] && getent group users >/dev/null; then
    echo text >"$w/report.txt"
    chmod 0600 "$w/report.txt"
    checked "$jdk/bin/java" -cp orvane.jar:. Changes "$w/report.txt"
    user_1000=$(getent passwd 1000 | cut -d: -f1)
    expect 0 "${user_1000:-1000}:users
0 The username passed down does not appear to exist on the system.  Cannot re-assign.
$w/report.txt.link -> ../elsewhere" ""
    # The set-group-id bit survives: it was set after the ownership change.
    [ "$(stat -c %a:%u:%G "$w/report.txt")" = 2754:1000:users ] \
        || fail "Changes left $(stat -c %a:%u:%G "$w/report.txt")"
    [ ! -e "$w/report.txt.link" ] && [ ! -L "$w/report.txt.link" ] || fail "Changes left its link"
fi

finish
