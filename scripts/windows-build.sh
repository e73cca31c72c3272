#!/usr/bin/env bash
# Builds the program, its test programs and the tool double for 64-bit Windows into
# build-windows/ (PELMORA_WINDOWS_BUILD), with MinGW-w64 against the Qt 6.8 kit in
# ../shared/tools/windows-qt. Installs its own Debian packages when missing. The kit is unpacked
# once into a cache folder outside the source tree (PELMORA_CACHE, default ~/.cache/pelmora)
# and unpacked again only when an archive changes. Extra arguments go to the build
# (e.g. a target name).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

kit_source=${PELMORA_WINDOWS_KIT:-$root/../shared/tools/windows-qt}
cache=${PELMORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pelmora}
build=${PELMORA_WINDOWS_BUILD:-$root/build-windows}
jobs=${PELMORA_JOBS:-$(nproc)}

"$root/scripts/install-deps.sh" cmake ninja-build pkg-config g++-mingw-w64-x86-64-posix \
    mingw-w64-tools

archives=("$kit_source/qt-host-6.8.2-debian12.tar.xz" "$kit_source/qt-win-6.8.2-mingw.tar.xz")
for archive in "${archives[@]}"; do
    [[ -f $archive ]] || { echo "windows-build: no kit archive at $archive" >&2; exit 1; }
done
kit=$cache/windows-qt
mkdir -p "$cache"
(
    flock 9
    # A stamp of the archives' sizes and times says which kit is there; checksums of 50 MiB
    # would cost seconds on every build.
    stamp=$(for archive in "${archives[@]}"; do
        echo "$(basename "$archive") $(stat -c '%s %Y' "$archive")"
    done)
    if [[ ! -f $kit/stamp || $(cat "$kit/stamp") != "$stamp" ]]; then
        echo "Unpacking the Windows Qt kit into $kit"
        rm -rf "$kit" "$kit.new"
        mkdir -p "$kit.new"
        for archive in "${archives[@]}"; do tar -C "$kit.new" -xJf "$archive"; done
        echo "$stamp" >"$kit.new/stamp"
        mv "$kit.new" "$kit"
    fi
) 9>"$cache/windows-qt.lock"

if [[ ! -f $build/build.ninja ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$kit/qt-win/mingw-toolchain.cmake"
fi
cmake --build "$build" -j"$jobs" "$@"
