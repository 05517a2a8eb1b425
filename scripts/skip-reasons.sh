#!/usr/bin/env bash
# skip-reasons.sh JUNIT_XML: "  NAME: REASON" for every test that ctest's JUnit report
# (ctest --output-junit) shows as skipped. REASON is the last line of the test's output that
# speaks of skipping, else its last line: ctest itself says only that the test was skipped.
set -euo pipefail
awk '
    function unescape(s) {
        gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s)
        gsub(/&apos;/, "'\''", s); gsub(/&amp;/, "\\&", s)
        return s
    }
    function line(s) {
        s = unescape(s)
        if (s ~ /[^[:space:]]/) last = s
        if (tolower(s) ~ /skip/) reason = s
    }
    /<testcase name="/ {
        name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name)
        name = unescape(name)
        skipped = $0 ~ /status="notrun"/
        reason = ""; last = ""; reading = 0
        next
    }
    skipped && /<system-out>/ {
        s = $0; sub(/.*<system-out>/, "", s)
        if (s ~ /<\/system-out>/) { sub(/<\/system-out>.*/, "", s); line(s) } else { reading = 1; line(s) }
        next
    }
    reading && /<\/system-out>/ { s = $0; sub(/<\/system-out>.*/, "", s); line(s); reading = 0; next }
    reading { line($0); next }
    skipped && /<\/testcase>/ {
        if (reason == "") reason = last != "" ? last : "(no output)"
        sub(/^[[:space:]]+/, "", reason)
        printf "  %s: %s\n", name, reason
        skipped = 0
    }
' "$1"
