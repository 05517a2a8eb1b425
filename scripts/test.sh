#!/usr/bin/env bash
# Builds the library, the jar and the tests in build/ and runs every test.
# Installs the Debian packages it needs first (as root; as another user it only says which are
# missing).
#
# Usage: scripts/test.sh [-j N | --jobs N] [CTEST ARGUMENTS...]
#   -j, --jobs N   build and test jobs at once; default $ORVANE_JOBS, else the processor count
# Further arguments go to ctest (for example -L java, -R stress).
# After the run it lists every skipped test with the reason the test gave.
set -euo pipefail
cd "$(dirname "$0")/.."

# usage STATUS: the usage lines above, on standard error for a usage error.
usage() {
    if [ "$1" = 0 ]; then
        sed -n 's/^# \{0,1\}//; 6,8p' "$0"
    else
        sed -n 's/^# \{0,1\}//; 6,8p' "$0" >&2
    fi
    exit "$1"
}

jobs=${ORVANE_JOBS:-}
while [ $# -gt 0 ]; do
    case $1 in
        -j | --jobs)
            [ $# -ge 2 ] || usage 2
            jobs=$2
            shift 2
            ;;
        -j* ) jobs=${1#-j}; shift ;;
        --jobs=*) jobs=${1#--jobs=}; shift ;;
        -h | --help) usage 0 ;;
        *) break ;;
    esac
done
[ -n "$jobs" ] || jobs=$(nproc)
case $jobs in
    '' | *[!0-9]* | 0)
        echo "test.sh: the job count must be a positive number, not '$jobs'" >&2
        exit 2
        ;;
esac

scripts/install-deps.sh
# On x86_64 the jar always carries the aarch64 library, and its tests run under the arm64 JVM.
aarch64=AUTO
[ "$(uname -m)" = x86_64 ] && aarch64=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DORVANE_AARCH64=$aarch64
cmake --build build --parallel "$jobs"

# The JUnit report keeps every test's output, the reasons of the skipped ones included.
report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
ctest --test-dir build --output-on-failure --parallel "$jobs" --output-junit "$report" "$@" ||
    status=$?
reasons=$(scripts/skip-reasons.sh "$report")
if [ -n "$reasons" ]; then
    printf '\nSkipped, and why:\n%s\n' "$reasons"
fi
exit "$status"
