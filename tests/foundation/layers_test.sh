#!/bin/bash
# Each layer compiles with its own and lower layers' headers only. Every row below compiles a
# one-line source with a layer's real include path (written by CMake from its target): the
# rows that reach up must fail on the missing header, the others must compile, which shows the
# probe itself is sound.
compiler=$1 dir=$2
failures=0

# layer | header | expected: ok, or missing
rows='
support|Orvane_helper.h|ok
support|log_scope.hpp|ok
support|mode_classes.hpp|missing
support|path_intake.hpp|missing
unix|Orvane_log.h|ok
unix|UnixOrvane_filesys.h|ok
unix|retry.hpp|ok
unix|mode_classes.hpp|ok
unix|jni.h|missing
unix|Orvane_helper.h|missing
unix|jni_scoped.hpp|missing
unix|path_intake.hpp|missing
unix|errno_map.hpp|missing
natives|path_intake.hpp|ok
natives|kernel_stat.hpp|ok
natives|intake.hpp|ok
natives|jni.h|ok'

while IFS='|' read -r layer header expected; do
    [ -n "$layer" ] || continue
    flags=()
    while IFS= read -r d; do [ -n "$d" ] && flags+=("-I$d"); done <"$dir/$layer.include"
    err=$(printf '#include "%s"\n' "$header" |
        "$compiler" -std=c++20 -fsyntax-only -x c++ "${flags[@]}" - 2>&1)
    status=$?
    if [ "$expected" = ok ]; then
        [ "$status" = 0 ] && continue
        echo "FAIL: $layer/ cannot include $header:"; echo "$err"
    else
        # g++ says "No such file or directory", clang "file not found".
        [ "$status" != 0 ] && grep -qE "$header.*(No such file or directory|file not found)" <<<"$err" &&
            continue
        echo "FAIL: $layer/ reaches up to $header (status $status):"; echo "$err"
    fi
    failures=$((failures + 1))
done <<<"$rows"

[ "$failures" = 0 ] && echo "all layers hold" || exit 1
