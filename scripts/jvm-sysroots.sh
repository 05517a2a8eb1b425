#!/usr/bin/env bash
# jvm-sysroots.sh DIR: for every machine of cmake/targets.list whose JVM is
# "sysroot", unpacks Debian's OpenJDK 17 runtime and the few libraries it needs
# into DIR/<folder>/root, to be run by qemu with that root (qemu -L), or for
# i386 by the root's own dynamic loader.
# Beside the JVM, musl's C library and its development files go into the same
# root, with the compiler specs rewritten to name the root: the cross compiler
# then builds musl programs for that machine.
# apt works on a private state under DIR/<folder>/apt, so nothing of the host's
# packages, architectures or lists changes, and no root is needed. A machine
# whose root is there already is left as it is.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
packages=(openjdk-17-jre-headless libc6 libc-bin libgcc-s1 libstdc++6 zlib1g libatomic1)

# fetch DIR DEBARCH PACKAGE...: the packages of DEBARCH unpacked into DIR/root.
fetch() {
    local dir=$1 debarch=$2
    shift 2
    mkdir -p "$dir/apt/state/lists/partial" "$dir/apt/cache/archives/partial" "$dir/debs"
    [ -f "$dir/apt/status" ] || : >"$dir/apt/status"
    local apt=(apt-get -q -o "APT::Architecture=$debarch" -o "APT::Architectures::=$debarch"
         -o "Dir::State=$dir/apt/state" -o "Dir::State::status=$dir/apt/status"
         -o "Dir::Cache=$dir/apt/cache" -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
    if ! "${apt[@]}" update >"$dir/apt/update.log" 2>&1 ||
        ! (cd "$dir/debs" && "${apt[@]}" download "$@") >"$dir/apt/download.log" 2>&1; then
        cat "$dir"/apt/*.log >&2
        rm -rf "$dir/debs" "$dir/apt/cache"
        return 1
    fi
    for deb in "$dir"/debs/*.deb; do dpkg-deb -x "$deb" "$dir/root"; done
    # Absolute links (/lib64/ld.so.1 and the like) would name the host's files under qemu:
    # each is made relative, inside the root.
    find "$dir/root" -type l -lname '/*' | while read -r link; do
        target=$(readlink "$link")
        ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$dir/root$target")" "$link"
    done
    rm -rf "$dir/debs" "$dir/apt/cache"
}

while read -r folder _triplet debarch _compiler _qemu _glibc jvm; do
    [ "$jvm" = sysroot ] || continue
    dir=$out/$folder
    if [ ! -x "$dir/root/usr/lib/jvm/java-17-openjdk-$debarch/bin/java" ]; then
        echo "JVM for $folder: Debian's openjdk-17-jre-headless:$debarch into $dir/root"
        rm -rf "$dir"
        # A JVM that cannot be had leaves its machine's JVM run skipped (the test says why).
        if ! fetch "$dir" "$debarch" "${packages[@]}"; then
            echo "warning: no JVM for $folder: its natives_$folder test will be skipped" >&2
            rm -rf "$dir/root"
            continue
        fi
    fi
    if ! compgen -G "$dir/root/usr/lib/*-linux-musl*/musl-gcc.specs" >/dev/null; then
        echo "musl for $folder: Debian's musl and musl-dev:$debarch into $dir/root"
        fetch "$dir" "$debarch" musl musl-dev ||
            { echo "warning: no musl for $folder: its musl tests are left out" >&2; continue; }
        # The root is not merged-/usr: musl's libc.so sits in lib/, its other files in usr/lib/.
        for specs in "$dir"/root/usr/lib/*-linux-musl*/musl-gcc.specs; do
            sed -i -E "s| /usr/| $dir/root/usr/|g; s|-L/usr/lib/([^ ]+)|-L$dir/root/lib/\\1 -L$dir/root/usr/lib/\\1|g" "$specs"
        done
    fi
done < <(grep -E '^[a-z0-9_]+ ' "$top/cmake/targets.list")
