#!/bin/sh
# run-fuzzer.sh FUZZER SEEDS WORK SECONDS [ARGS...]
#
# Runs the libFuzzer target FUZZER for SECONDS (and at most 50 million inputs)
# from the committed seed corpus SEEDS, which it only reads; the inputs it
# finds go to WORK/corpus and a failing input to WORK/artifacts. Fails on any
# crash, sanitizer report or broken invariant.
fuzzer=$1 seeds=$2 work=$3 seconds=$4
shift 4
if [ ! -x "$fuzzer" ]; then
    echo "FAILED: no fuzz target at $fuzzer" >&2
    exit 1
fi
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
# libFuzzer brings the C++ library in before the shared ASan runtime, which
# must come first: preload it.
runtime=$(ldd "$fuzzer" | awk '/libclang_rt\.asan/ { print $3 }')
LSAN_OPTIONS=suppressions=$(dirname "$0")/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS} \
LD_PRELOAD=$runtime exec "$fuzzer" -max_total_time="$seconds" -runs=50000000 -max_len=9000 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$@" \
    "$work/corpus" "$seeds"
