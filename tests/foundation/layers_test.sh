#!/bin/bash
# The layers of the library: include/ (public) < support/ < unix/ < natives/. Three checks:
#
# 1. Each layer compiles with its own and lower layers' headers only. Every row below compiles
#    a one-line source with a layer's real include path (written by CMake from its target):
#    the rows that reach up must fail on the missing header, the others must compile, which
#    shows the probe itself is sound.
# 2. No source names a file of a higher layer by a path (#include "../natives/x.hpp", or
#    "unix/kernel_stat.hpp" from the source tree's top), which the include path cannot stop:
#    a quoted include is looked up beside the including file first. A copy of the tree with
#    two such includes added must be refused, which shows the scan finds them.
# 3. The public headers declare no function that the library does not export (the version
#    script), and no C++ of the layers below them.
#
# Usage: layers_test.sh COMPILER INCLUDE-PATHS-DIR SOURCE-DIR
compiler=$1 dir=$2 source=$3
failures=0

# layer | header | expected: ok, or missing
rows='
support|Orvane_helper.h|ok
support|log_scope.hpp|ok
support|mode_classes.hpp|missing
support|kernel_stat.hpp|missing
support|path_intake.hpp|missing
unix|Orvane_log.h|ok
unix|UnixOrvane_filesys.h|ok
unix|retry.hpp|ok
unix|mode_classes.hpp|ok
unix|mode_write.hpp|ok
unix|jni.h|missing
unix|Orvane_helper.h|missing
unix|jni_scoped.hpp|missing
unix|path_intake.hpp|missing
unix|errno_map.hpp|missing
unix|errno_result.hpp|missing
natives|path_intake.hpp|ok
natives|kernel_stat.hpp|ok
natives|user_db.hpp|ok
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

layers=(include support unix natives)

# The rank of the layer folder that holds path below root, or nothing.
rank_of() {
    local root=$1 path=$2 i
    for i in "${!layers[@]}"; do
        case $path in "$root/${layers[$i]}"/*) echo "$i"; return ;; esac
    done
}

# Prints "file: #include name" for every include in a layer's files below root that names a
# file of a higher layer, beside the including file or from the top of the tree.
upward_includes() {
    local root file rank name target
    root=$(realpath "$1")
    for file in "$root"/{include,support,unix,natives}/*; do
        [ -f "$file" ] || continue
        rank=$(rank_of "$root" "$file")
        while IFS= read -r name; do
            for target in "$(dirname "$file")/$name" "$root/$name"; do
                target=$(realpath -m "$target")
                [ -e "$target" ] || continue
                local to
                to=$(rank_of "$root" "$target")
                if [ -n "$to" ] && [ "$to" -gt "$rank" ]; then
                    echo "${file#"$root"/}: #include \"$name\" (${layers[$to]}/)"
                    break
                fi
            done
        done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*\/[^>"]*)[>"].*/\1/p' "$file")
    done
}

found=$(upward_includes "$source")
if [ -n "$found" ]; then
    echo "FAIL: includes that reach a higher layer by a path:"; echo "$found"
    failures=$((failures + 1))
fi

# The probe: the tree with one upward include added to unix/ and one to support/.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
cp -r "$source"/{include,support,unix,natives} "$probe"/
printf '#include "../natives/path_intake.hpp"\n' >"$probe/unix/probe_up.cpp"
printf '#include "unix/kernel_stat.hpp"\n' >"$probe/support/probe_up.cpp"
found=$(upward_includes "$probe")
for want in 'unix/probe_up.cpp: #include "../natives/path_intake.hpp" (natives/)' \
    'support/probe_up.cpp: #include "unix/kernel_stat.hpp" (unix/)'; do
    if ! grep -qxF "$want" <<<"$found"; then
        echo "FAIL: the scan let through $want; it found:"; echo "$found"
        failures=$((failures + 1))
    fi
done
if [ "$(grep -c . <<<"$found")" != 2 ]; then
    echo "FAIL: the probe tree should show exactly the two added includes:"; echo "$found"
    failures=$((failures + 1))
fi

# Every function a public header declares is one the library exports.
map=$source/cmake/libOrvane.map
while IFS= read -r name; do
    grep -qE "^[[:space:]]*$name;" "$map" && continue
    echo "FAIL: include/ declares $name, which the library does not export"
    failures=$((failures + 1))
done < <(sed -nE 's/^ORVANE_EXPORT[^(]*[^_[:alnum:]]\**([_[:alpha:]][_[:alnum:]]*)\(.*/\1/p' \
    "$source"/include/*.h)
if grep -nE '^[[:space:]]*(namespace|template|class)[[:space:]]' "$source"/include/*.h; then
    echo "FAIL: include/ holds C++ of the layers below it"
    failures=$((failures + 1))
fi

[ "$failures" = 0 ] && echo "all layers hold" || exit 1
