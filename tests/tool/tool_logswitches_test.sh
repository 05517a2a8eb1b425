#!/bin/bash
# --debug and --trace: the library's log lines appear on standard output, run with java -jar
# (the tool starts a second VM with the switches set) and through the ./orvane launcher (which
# sets them before the VM starts); nothing is logged without them.
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
start_checks

f=$tmp/file
: >"$f"
chmod 0640 "$f"
user=$(stat -c %U "$f")
group=$(stat -c %G "$f")
block=$(stat_block "$f" rw-r----- 0640 "$user" "$group")
log_line='^Time: \[0x[0-9a-f]+\], Thread ID: \[0x[0-9A-F]+\]: '

# tool output without the log lines
results() { grep -vE "$log_line" <<<"$out"; }

tool stat "$f"
expect 0 "$block" ""

# switches | command | a log line that must be there | one that must not. stat reads all
# facts in one call of the library's status native, chmod writes the mode in one more; those
# natives log their entry and exit only, and --debug the library's start.
cases=(
    "--debug|chmod 640|Orvane library initialized.|> entering: ["
    "--trace|chmod 640|> entering: [Java_com_tarn_io_file_PosixTargetNative_setMode]|STATing file: ["
    "--debug --trace|chmod 640|< exiting: [Java_com_tarn_io_file_PosixTargetNative_setMode]|"
    "--trace|stat|< exiting: [Java_com_tarn_io_file_PosixHeldNative_status]|STATing file: ["
)
for case in "${cases[@]}"; do
    IFS='|' read -r switches command present absent <<<"$case"
    # shellcheck disable=SC2086
    tool $switches $command "$f"
    [ "$status" = 0 ] && [ -z "$err" ] || fail "$switches: status $status"
    expected=$([ "$command" = stat ] && stat_block "$f" rw-r----- 0640 "$user" "$group")
    [ "$(results)" = "$expected" ] || fail "$switches: the results changed"
    grep -E "$log_line" <<<"$out" | grep -qF -- "$present" || fail "$switches: no log line '$present'"
    if [ -n "$absent" ] && grep -qF -- "$absent" <<<"$out"; then
        fail "$switches: log line '$absent'"
    fi
done

# Only before the command's name: after it a switch is the command's unknown option (below),
# and after "--" a path.
tool stat -- --debug
expect 1 "" "stat: cannot statx '--debug': No such file or directory"
# The launcher of the source tree, on the build of these tests.
orvane() {
    launcher env ORVANE_BUILD_DIR="$ORVANE_BUILD" "$ORVANE_SOURCE/orvane" "$@"
}
orvane stat "$f"
expect 0 "$(stat_block "$f" rw-r----- 0640 "$user" "$group")" ""
orvane --debug chmod 640 "$f"
[ -z "$(results)" ] && grep -qF "Orvane library initialized." <<<"$out" \
    || fail "launcher --debug: no log"
orvane --trace chmod 640 -- "$f"
grep -qF "> entering: [Java_com_tarn_io_file_PosixTargetNative_setMode]" <<<"$out" \
    || fail "launcher --trace: no log"
orvane --version
expect_in "library: property orvane.library.path: $ORVANE_BUILD/libOrvane.so.1" out

# Files named like the switches, as "chmod 600 *" hands them over, change nothing and switch
# on no log, run with java -jar and through the launcher, whose own scan follows the same rule.
sw=$tmp/switches
mkdir "$sw"
touch "$sw/--debug" "$sw/--trace" "$sw/x"
chmod 644 "$sw"/*
cd "$sw" || exit 1
for how in tool orvane; do
    "$how" chmod 600 *
    expect 1 "" "orvane: chmod: unrecognized option '--debug'
Try 'orvane chmod --help' for more information."
    for f2 in "$sw"/*; do
        [ "$(mode_of "$f2")" = 0644 ] || fail "$how: chmod 600 * changed $f2"
    done
done
cd /

# The launch rules that say which options are log switches, as the launchers' shell reads them
# and as the build made them the tool's table: the same keys with the same values, so that a
# line that only one of them takes as meant (an escape, a blank around the =) shows here.
rules=$ORVANE_SOURCE/scripts/launch.properties
shell_rules=$(
    exec {launch_rules_fd}<"$rules"
    set -- --version
    # shellcheck source=../../scripts/launcher-env.bash
    . "$ORVANE_SOURCE/scripts/launcher-env.bash" >/dev/null 2>&1
    for key in "${!launch_rule[@]}"; do
        printf '%s=%s\n' "$key" "${launch_rule[$key]}"
    done | LC_ALL=C sort
)
mkdir -p "$tmp/rules/com/tarn/io/file/tool"
cat >"$tmp/rules/com/tarn/io/file/tool/PrintRules.java" <<'EOF'
package com.tarn.io.file.tool;

public class PrintRules {
    public static void main(String[] args) {
        for (String[] row : LaunchRuleTable.ROWS) {
            System.out.println(row[0] + "=" + row[1]);
        }
    }
}
EOF
checked "$jdk/bin/javac" -cp "$ORVANE_JAR" -d "$tmp/rules" "$tmp/rules/com/tarn/io/file/tool/PrintRules.java"
[ "$status" = 0 ] || fail "compiling the rules' printer"
checked "$jdk/bin/java" -cp "$ORVANE_JAR:$tmp/rules" com.tarn.io.file.tool.PrintRules
[ "$status" = 0 ] || fail "printing the tool's launch rules"
java_rules=$(LC_ALL=C sort <<<"$out")
[ -n "$shell_rules" ] && [ "$java_rules" = "$shell_rules" ] \
    || fail "the shell reads the launch rules otherwise: $(diff <(echo "$shell_rules") <(echo "$java_rules"))"
grep -qxF 'log.switch.--debug=__JNI_ORVANE_DEBUG' <<<"$out" || fail "no --debug rule"

finish
