#!/bin/bash
# cmake --install into a temporary prefix, then the installed tree in use: a C program built
# with find_package(Orvane) and the same built with pkg-config, a Java program with only the
# installed jar, and the installed orvane launcher, also after the tree has been moved and in
# the C locale.
#
# Environment besides that of check-lib.sh's tool runs: ORVANE_BUILD (the build tree),
# ORVANE_SOURCE, CMAKE, CC (the C compiler), ORVANE_LIBDIR (lib/ under the prefix, as
# configured).
# shellcheck source=../support/check-lib.sh
. "$(dirname "$0")/../support/check-lib.sh"
start_checks

prefix=$tmp/prefix
checked "$CMAKE" --install "$ORVANE_BUILD" --prefix "$prefix"
[ "$status" = 0 ] || fail "cmake --install failed"
lib=$prefix/$ORVANE_LIBDIR
for f in "$ORVANE_LIBDIR/libOrvane.so.1" include/Orvane.h include/Orvane_helper.h \
        share/java/orvane.jar bin/orvane share/doc/orvane/LICENSE \
        "$ORVANE_LIBDIR/cmake/Orvane/OrvaneConfig.cmake" \
        "$ORVANE_LIBDIR/cmake/Orvane/OrvaneConfigVersion.cmake" \
        "$ORVANE_LIBDIR/pkgconfig/orvane.pc"; do
    [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ "$(readlink "$lib/libOrvane.so")" = libOrvane.so.1 ] || fail "libOrvane.so is no link to libOrvane.so.1"
[ -x "$prefix/bin/orvane" ] || fail "bin/orvane is not executable"
mounts=$(perl -ne '$n++; END { print $n }' /etc/mtab)

# uses_installed_library PROGRAM: the program loads libOrvane.so.1 from the prefix.
uses_installed_library() {
    local used
    used=$(ldd "$1" | sed -n 's/^\s*libOrvane\.so\.1 => \(.*\) (0x.*/\1/p')
    [ -n "$used" ] && [ "$used" -ef "$lib/libOrvane.so.1" ] || fail "$1 does not use $lib: $(ldd "$1")"
}

# ---- C with find_package(Orvane)
checked "$CMAKE" -S "$ORVANE_SOURCE/tests/tool/consumer" -B "$tmp/consumer" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER="$CC" -DCMAKE_C_FLAGS="-Wall -Wextra -Werror"
[ "$status" = 0 ] || fail "the consumer project does not configure"
checked "$CMAKE" --build "$tmp/consumer"
[ "$status" = 0 ] || fail "the consumer project does not build"
checked "$tmp/consumer/orvane_consumer"
expect 0 "$mounts" ""
uses_installed_library "$tmp/consumer/orvane_consumer"

# ---- C with pkg-config
export PKG_CONFIG_PATH=$lib/pkgconfig
# Each of pkg-config's answers is a list of words.
read -r -a cflags <<<"$(pkg-config --cflags orvane)"
read -r -a libs <<<"$(pkg-config --libs orvane)"
checked "$CC" -Wall -Wextra -Werror ${cflags[@]+"${cflags[@]}"} \
    "$ORVANE_SOURCE/tests/tool/consumer/orvane_consumer.c" -o "$tmp/pc_consumer" \
    ${libs[@]+"${libs[@]}"} -Wl,-rpath,"$(pkg-config --variable=libdir orvane)"
[ "$status" = 0 ] || fail "the program does not build with pkg-config's flags"
checked "$tmp/pc_consumer"
expect 0 "$mounts" ""
uses_installed_library "$tmp/pc_consumer"
[ "$(pkg-config --modversion orvane)" = "$ORVANE_VERSION" ] || fail "orvane.pc: wrong version"

# ---- Java with only the installed jar
echo data >"$tmp/file"
chmod 0640 "$tmp/file"
mkdir "$tmp/classes"
checked "$jdk/bin/javac" -Xlint:all -Werror -d "$tmp/classes" -cp "$prefix/share/java/orvane.jar" \
    "$ORVANE_SOURCE/tests/tool/InstalledJarCheck.java"
[ "$status" = 0 ] || fail "the Java program does not compile against the installed jar"
checked "$jdk/bin/java" -cp "$prefix/share/java/orvane.jar:$tmp/classes" \
    InstalledJarCheck "$tmp/file"
[ "$status" = 0 ] || fail "the Java program failed"
expect_in "triplets 640" out
expect_in "missing errno 20" out
expect_in "loaded from bundled copy: " out

# ---- the installed launcher: the installed jar with the installed library, from anywhere
user=$(stat -c %U "$tmp/file")
group=$(stat -c %G "$tmp/file")
mkdir "$tmp/elsewhere"
ln -s "$prefix/bin/orvane" "$tmp/elsewhere/orvane"
for script in "$prefix/bin/orvane" "$tmp/elsewhere/orvane"; do
    launcher "$script" stat "$tmp/file"
    expect 0 "$(stat_block "$tmp/file" rw-r----- 0640 "$user" "$group")" ""
done
launcher "$prefix/bin/orvane" --version
expect_in "library: property orvane.library.path: $lib/libOrvane.so.1" out
launcher "$prefix/bin/orvane" --debug chmod 640 "$tmp/file"
expect_in "Orvane library initialized." out

# In the C locale both launchers start the tool's VM in C.UTF-8: a name that is not ASCII
# keeps its bytes, and the jar starts no second VM to get there (each VM says once that it
# picked up JAVA_TOOL_OPTIONS).
name=$tmp/$'n\xc3\xa4me'
: >"$name"
c_locale=(env)
for variable in $(compgen -e | grep -E '^(LANG|LANGUAGE|LC_[A-Z_]+)$'); do
    c_locale+=(-u "$variable")
done
for script in "$prefix/bin/orvane" "$ORVANE_SOURCE/orvane"; do
    checked "${c_locale[@]}" LC_ALL=C JAVA_HOME="$jdk" JAVA_TOOL_OPTIONS="${JAVA_TOOL_OPTIONS:-} -Dorvane.test.start=1" \
        ORVANE_BUILD_DIR="$ORVANE_BUILD" "$script" stat "$name"
    [ "$status" = 0 ] || fail "$script stat in the C locale: exit status $status"
    expect_in "$name" out
    starts=$(grep -c '^Picked up JAVA_TOOL_OPTIONS' <<<"$err" || true)
    [ "$starts" = 1 ] || fail "$script started $starts VMs in the C locale"
done

# The tree may be moved as a whole.
mv "$prefix" "$tmp/moved"
launcher "$tmp/moved/bin/orvane" --version
expect_in "library: property orvane.library.path: $tmp/moved/$ORVANE_LIBDIR/libOrvane.so.1" out
[ "$(PKG_CONFIG_PATH=$tmp/moved/$ORVANE_LIBDIR/pkgconfig pkg-config --variable=includedir orvane)" \
    -ef "$tmp/moved/include" ] || fail "orvane.pc does not follow the moved tree"

finish
