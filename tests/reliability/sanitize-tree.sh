#!/bin/sh
# sanitize-tree.sh build SOURCE TREE GENERATOR CC CXX
# sanitize-tree.sh test SOURCE TREE
# sanitize-tree.sh java SOURCE TREE RUN-JAVA JAVA ARGS...
#
# build: configures TREE from SOURCE with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (-DORVANE_SANITIZE=ON) and the tests, but without
# sanitizer or fuzz runs of its own (-DORVANE_RELIABILITY_NESTED=ON), and
# builds it: the library, the native tests and the fuzz targets (no benchmarks).
#
# test: runs the native tests of TREE (every test but those labelled java,
# tool or bench, which start java launchers, and exported_symbols, which
# checks the form of the shipped library: a sanitized one needs the
# sanitizer runtimes) and fails on any sanitizer report. What works with
# OpenJDK 17 in the process:
#   detect_leaks=0   LeakSanitizer would report the JVM's own blocks at exit;
#   handle_segv=0    the JVM takes SIGSEGV on purpose (null checks, safepoint
#                    polls) and must get it first, not ASan;
#   the ASan runtime linked shared (-shared-libasan) with an rpath, so the
#   test programs load it first by themselves; a plain java launcher that
#   loads this library needs LD_PRELOAD=$(clang -print-file-name=libclang_rt.asan-x86_64.so).
# java: runs RUN-JAVA JAVA (run-java.sh and the launcher) with the tree's library,
# jar and test jar and ARGS, the ASan runtime preloaded, and fails on any report.
#
# Any report fails the run; the test action keeps a copy of its reports in
# TREE/sanitizer-reports.
set -u
action=$1 source=$2 tree=$3
jobs=$(nproc 2>/dev/null || echo 2)

# no_reports DIR RC: fails when DIR holds a report, else exits with RC.
no_reports() {
    if [ -n "$(ls -A "$1")" ]; then
        echo "FAILED: sanitizer reports:" >&2
        cat "$1"/* >&2
        exit 1
    fi
    exit "$2"
}

case $action in
build)
    generator=$4 cc=$5 cxx=$6
    # A tree made with another generator cannot be configured again: start afresh.
    if [ -f "$tree/CMakeCache.txt" ] &&
        ! grep -qx "CMAKE_GENERATOR:INTERNAL=$generator" "$tree/CMakeCache.txt"; then
        rm -rf "$tree"
    fi
    CC=$cc CXX=$cxx cmake -S "$source" -B "$tree" -G "$generator" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
        -DORVANE_SANITIZE=ON -DORVANE_RELIABILITY_NESTED=ON -DORVANE_BUILD_BENCH=OFF \
        -DORVANE_AARCH64=OFF || exit 1
    exec cmake --build "$tree" --parallel "$jobs"
    ;;
test)
    # The reports go to a folder that every user may write to, outside the tree: the tests
    # that run as user 65534 run from a copy of the tree (as-nobody.sh). A copy of any report
    # stays in TREE/sanitizer-reports.
    reports=$(mktemp -d /tmp/orvane-sanitizer-reports.XXXXXX) || exit 1
    chmod 1777 "$reports"
    trap 'rm -rf "$reports"' EXIT
    rm -rf "$tree/sanitizer-reports"
    ASAN_OPTIONS=detect_leaks=0:handle_segv=0:abort_on_error=0:log_path=$reports/asan \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan \
        ctest --test-dir "$tree" --label-exclude '^(java|tool|bench|platform)$' \
            --exclude-regex '^exported_symbols$' --output-on-failure --parallel "$jobs"
    rc=$?
    if [ -n "$(ls -A "$reports")" ]; then
        cp -r "$reports" "$tree/sanitizer-reports"
    fi
    no_reports "$reports" $rc
    ;;
java)
    shift 3
    run_java=$1 java=$2
    shift 2
    reports=$(mktemp -d "$tree/sanitizer-reports-java.XXXXXX")
    runtime=$(ldd "$tree/libOrvane.so.1" | awk '/libclang_rt\.asan/ { print $3 }')
    LD_PRELOAD=$runtime \
    ASAN_OPTIONS=detect_leaks=0:handle_segv=0:log_path=$reports/asan \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan \
        "$run_java" "$java" -Dorvane.library.path="$tree/libOrvane.so.1" \
        -cp "$tree/orvane.jar:$tree/tests/orvane-junit-tests.jar" "$@"
    rc=$?
    trap 'rm -rf "$reports"' EXIT
    no_reports "$reports" $rc
    ;;
*)
    echo "usage: $0 build|test|java SOURCE TREE ..." >&2
    exit 2
    ;;
esac
