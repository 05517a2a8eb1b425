#!/bin/bash
# build-without.sh WHAT: configures and builds the source tree in a fresh build folder the way
# docs/installing.md does, with one optional dependency really absent, and checks what the build
# says and leaves out. WHAT is one of
#   jnr-posix   the benchmarks' second peer (ORVANE_JNR_JAR_DIR names an empty folder)
#   benchmark   Google Benchmark (its CMake package hidden)
#   cross       the aarch64 cross compiler (hidden; the other machines' libraries left out)
#   test-tools  qemu-aarch64-static, Maven and every JDK 25 (hidden); the tests that need them
#               must then report themselves skipped, saying why
# A program or folder is hidden in a private mount namespace (a user namespace without root):
# /dev/null, which is not executable, is bound over a program and an empty tmpfs over a folder.
# Where no such namespace can be had, the test reports itself skipped.
#
# Environment: ORVANE_SOURCE (the source tree), CMAKE, CTEST, ORVANE_OPTIONAL_JOBS (build jobs,
# default 4).
set -u
what=${1:-}
jobs=${ORVANE_OPTIONAL_JOBS:-4}

skip() {
    echo "skipped: $1"
    exit 77
}
fail() {
    echo "FAILED: without $what: $1"
    exit 1
}

if [ -z "${ORVANE_IN_NAMESPACE:-}" ]; then
    namespace=(unshare --mount --propagation private)
    [ "$(id -u)" = 0 ] || namespace=(unshare --map-root-user --mount --propagation private)
    "${namespace[@]}" true 2>/dev/null ||
        skip "no private mount namespace here (${namespace[*]}), so nothing can be hidden"
    export ORVANE_IN_NAMESPACE=1
    exec "${namespace[@]}" "$0" "$@"
fi

# hide_program NAME...: every NAME on the PATH or in the folders CMake searches by itself.
hide_program() {
    local name dir
    for name in "$@"; do
        for dir in ${PATH//:/ } /usr/local/bin /usr/bin /bin; do
            if [ -x "$dir/$name" ] && [ ! -d "$dir/$name" ]; then
                mount --bind /dev/null "$dir/$name" || fail "cannot hide $dir/$name"
            fi
        done
        for dir in ${PATH//:/ } /usr/local/bin /usr/bin /bin; do
            [ -x "$dir/$name" ] && [ ! -d "$dir/$name" ] && fail "$dir/$name is still executable"
        done
    done
}
hide_folder() {
    local dir
    for dir in "$@"; do
        if [ -d "$dir" ]; then mount -t tmpfs -o size=1m,mode=0755 orvane-hidden "$dir" ||
            fail "cannot hide $dir"; fi
    done
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$work/build
args=()
testing=ON
case $what in
    jnr-posix)
        mkdir "$work/no-jars"
        args=(-DORVANE_JNR_JAR_DIR="$work/no-jars")
        # The tests' programs do not use the benchmarks' dependencies.
        testing=OFF
        ;;
    benchmark)
        hide_folder /usr/lib/*/cmake/benchmark /usr/lib/cmake/benchmark /usr/local/lib/cmake/benchmark
        testing=OFF
        ;;
    cross)
        hide_program aarch64-linux-gnu-g++ aarch64-linux-gnu-gcc
        # The other machines' libraries (ORVANE_CROSS) have nothing to do with aarch64's:
        # left out, the build takes a third of the time.
        args=(-DORVANE_CROSS=OFF)
        ;;
    test-tools)
        hide_program qemu-aarch64-static mvn
        hide_folder /usr/lib/jvm/temurin-25-jdk-* /usr/lib/jvm/*-25-*
        args=(-DORVANE_CROSS=OFF)
        ;;
    *)
        fail "unknown dependency '$what'"
        ;;
esac

echo "configuring without $what"
"$CMAKE" -S "$ORVANE_SOURCE" -B "$build" -DBUILD_TESTING=$testing "${args[@]}" \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "cmake failed to configure"; }
start=$(date +%s)
"$CMAKE" --build "$build" --parallel "$jobs" >"$work/build.log" 2>&1 ||
    { tail -n 60 "$work/build.log"; fail "the default targets failed to build"; }
echo "built in $(($(date +%s) - start)) s with $jobs jobs"

configured() {
    grep -qF "$1" "$work/configure.log" || { cat "$work/configure.log"; fail "configure did not say: $1"; }
}
# in_jar JAR ENTRY: a jar's entry names are stored uncompressed.
in_jar() { grep -qaF "$2" "$1"; }
jar=$build/orvane.jar
[ -f "$build/libOrvane.so.1" ] && [ -f "$jar" ] || fail "no library or no jar"

case $what in
    jnr-posix)
        configured "no jnr-posix column"
        bench_jar=$build/bench/orvane-bench.jar
        [ -f "$bench_jar" ] || fail "the benchmarks were left out, not only their jnr-posix column"
        in_jar "$bench_jar" com/tarn/io/file/bench/Report.class || fail "no Report in $bench_jar"
        ! in_jar "$bench_jar" com/tarn/io/file/bench/JnrRows.class || fail "JnrRows was built"
        ! grep -q jnr "$build/bench/bench.env" || fail "bench.env names jnr-posix jars"
        ;;
    benchmark)
        [ ! -e "$build/bench/bench.env" ] || fail "the benchmarks were configured"
        ;;
    cross)
        configured "aarch64-linux-gnu-g++ not found"
        ! in_jar "$jar" native/linux-aarch64/ || fail "the jar carries an aarch64 library"
        if "$CTEST" --test-dir "$build" -N | grep -E '_aarch64$'; then
            fail "aarch64 tests are registered"
        fi
        ;;
    test-tools)
        configured "no qemu-aarch64-static"
        in_jar "$jar" native/linux-aarch64/ || fail "the jar lost its aarch64 library"
        # The runs under the arm64 JVM or of aarch64 programs need qemu; the JUnit runs on a
        # JDK 25 need one.
        if "$CTEST" --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p' |
                grep -E '^(aarch64_binfmt|kernel_stat_aarch64|musl_load_aarch64|foundation_java_(aarch64|jdk25))$'
        then
            fail "tests that need qemu or a JDK 25 are registered as runs"
        fi
        # What is left of them reports itself skipped, with its reason.
        for t in maven_consumer module_path_jdk25 java_jdk25 foundation_loader_jdk25; do
            "$CTEST" --test-dir "$build" -R "^$t\$" --output-on-failure \
                --output-junit "$work/junit.xml" >"$work/ctest.log" 2>&1
            reason=$("$ORVANE_SOURCE/scripts/skip-reasons.sh" "$work/junit.xml")
            [ -n "$reason" ] || { cat "$work/ctest.log"; fail "$t did not report itself skipped"; }
            case $reason in
                *[Ss]kip*) echo "$reason" ;;
                *) fail "$t gave no reason for skipping: ${reason:-(nothing)}" ;;
            esac
        done
        ;;
esac
echo "passed: the default build without $what"
