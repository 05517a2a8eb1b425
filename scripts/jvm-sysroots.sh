#!/usr/bin/env bash
# jvm-sysroots.sh DIR: for every machine of cmake/targets.list whose JVM is
# "sysroot", unpacks Debian's OpenJDK 17 runtime and the few libraries it needs
# into DIR/<folder>/root, to be run by qemu with that root (qemu -L), or for
# i386 by the root's own dynamic loader.
# apt works on a private state under DIR/<folder>/apt, so nothing of the host's
# packages, architectures or lists changes, and no root is needed. A machine
# whose root is there already is left as it is.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
packages=(openjdk-17-jre-headless libc6 libc-bin libgcc-s1 libstdc++6 zlib1g libatomic1)

while read -r folder _triplet debarch _compiler _qemu _glibc jvm; do
    [ "$jvm" = sysroot ] || continue
    dir=$out/$folder
    [ -x "$dir/root/usr/lib/jvm/java-17-openjdk-$debarch/bin/java" ] && continue
    echo "JVM for $folder: Debian's openjdk-17-jre-headless:$debarch into $dir/root"
    rm -rf "$dir"
    mkdir -p "$dir/apt/state/lists/partial" "$dir/apt/cache/archives/partial" "$dir/debs"
    : >"$dir/apt/status"
    apt=(apt-get -q -o "APT::Architecture=$debarch" -o "APT::Architectures::=$debarch"
         -o "Dir::State=$dir/apt/state" -o "Dir::State::status=$dir/apt/status"
         -o "Dir::Cache=$dir/apt/cache" -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
    # A JVM that cannot be had leaves its machine's JVM run skipped (the test says why).
    if ! "${apt[@]}" update >"$dir/apt/update.log" 2>&1 ||
        ! (cd "$dir/debs" && "${apt[@]}" download "${packages[@]}") >"$dir/apt/download.log" 2>&1; then
        cat "$dir"/apt/*.log >&2
        echo "warning: no JVM for $folder: its natives_$folder test will be skipped" >&2
        rm -rf "$dir/root" "$dir/debs"
        continue
    fi
    for deb in "$dir"/debs/*.deb; do dpkg-deb -x "$deb" "$dir/root"; done
    # Absolute links (/lib64/ld.so.1 and the like) would name the host's files under qemu:
    # each is made relative, inside the root.
    find "$dir/root" -type l -lname '/*' | while read -r link; do
        target=$(readlink "$link")
        ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$dir/root$target")" "$link"
    done
    rm -rf "$dir/debs" "$dir/apt/cache"
done < <(grep -E '^[a-z0-9_]+ ' "$top/cmake/targets.list")
