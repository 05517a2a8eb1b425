#!/bin/bash
# build-ninja.sh: configures the source tree with the Ninja generator (the default of most IDEs)
# in a fresh folder, builds the library, the jar and two test programs, runs their tests there,
# and checks that a second build finds nothing to do: every rule makes the files it names.
# Host machine only (no cross builds), so that it stays quick. Skips without ninja.
#
# Environment: ORVANE_SOURCE (the source tree), CMAKE, CTEST, ORVANE_HOST_FOLDER (the host's
# folder of cmake/targets.list), ORVANE_OPTIONAL_JOBS (build jobs, default 4).
set -u
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
jobs=${ORVANE_OPTIONAL_JOBS:-4}
host=${ORVANE_HOST_FOLDER:?}

ninja=$(command -v ninja) || skip "no ninja (Debian: ninja-build, scripts/install-deps.sh)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$work/build

out=$("$CMAKE" -G Ninja -S "$ORVANE_SOURCE" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBUILD_TESTING=ON -DORVANE_CROSS=OFF -DORVANE_AARCH64=OFF 2>&1) ||
    fail "cmake -G Ninja failed to configure"
targets=(Orvane orvane_jar "build_kernel_stat_test_$host" foundation_intake_tests)
start=$(date +%s)
out=$("$CMAKE" --build "$build" --parallel "$jobs" --target "${targets[@]}" 2>&1) ||
    fail "ninja failed to build ${targets[*]}"
echo "built ${targets[*]} in $(($(date +%s) - start)) s with $jobs jobs"
[ -f "$build/libOrvane.so.1" ] && [ -f "$build/orvane.jar" ] || fail "no library or no jar"

# A rule whose output is never made, or a target named as a file, runs again every time.
out=$("$ninja" -C "$build" "${targets[@]}" 2>&1) || fail "the second ninja run failed"
expect_in "no work to do"

tests="^(kernel_stat_$host|foundation_path_intake|exported_symbols)\$"
out=$("$CTEST" --test-dir "$build" -R "$tests" --output-on-failure 2>&1) ||
    fail "the tests of the Ninja build failed"
expect_in "100% tests passed"
echo "$out" | grep -E '^ *[0-9]+/[0-9]+ Test'
echo "passed: the Ninja build"
