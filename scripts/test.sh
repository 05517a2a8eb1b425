#!/usr/bin/env bash
# Builds the library, the jar and the tests in build/ and runs every test.
# Installs the Debian packages it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)
# On x86_64 the jar always carries the aarch64 library, and its tests run under the arm64 JVM.
aarch64=AUTO
[ "$(uname -m)" = x86_64 ] && aarch64=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DORVANE_AARCH64=$aarch64
cmake --build build --parallel "$jobs"
ctest --test-dir build --output-on-failure --parallel "$jobs" "$@"
