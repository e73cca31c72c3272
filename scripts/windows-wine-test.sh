#!/usr/bin/env bash
# Builds the Windows test program (tests/windows) with MinGW-w64 against the Qt base kit in
# ../shared/tools/windows-qtbase and runs it under Wine, in a Wine prefix made for this run and
# removed after it. Exits non-zero when the build fails or a case fails.
#
# Needs no Linux build. Installs its own Debian packages when missing. The kit is unpacked once
# into a cache folder outside the source tree (PELMORA_CACHE, default ~/.cache/pelmora) and
# reused; the build goes to build-windows/ (PELMORA_WINDOWS_BUILD).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

kit_archive=${PELMORA_WINDOWS_KIT:-$root/../shared/tools/windows-qtbase/windows-qtbase-6.4.2-mingw.tar.xz}
cache=${PELMORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pelmora}
build=${PELMORA_WINDOWS_BUILD:-$root/build-windows}

"$root/scripts/install-deps.sh" cmake ninja-build qt6-base-dev-tools qt6-declarative-dev \
    g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 xvfb xauth

# The kit, unpacked once per archive: a stamp with the archive's checksum says which one is there.
[[ -f $kit_archive ]] || { echo "windows-wine-test: no kit at $kit_archive" >&2; exit 1; }
kit_dir=$cache/windows-qtbase
kit=$kit_dir/qtbase-win
mkdir -p "$cache"
(
    flock 9
    sum=$(sha256sum "$kit_archive" | cut -d' ' -f1)
    if [[ ! -f $kit_dir/stamp || $(cat "$kit_dir/stamp") != "$sum" ]]; then
        echo "Unpacking $(basename "$kit_archive") into $kit_dir"
        rm -rf "$kit_dir" "$kit_dir.new"
        mkdir -p "$kit_dir.new"
        tar -C "$kit_dir.new" -xJf "$kit_archive"
        echo "$sum" >"$kit_dir.new/stamp"
        mv "$kit_dir.new" "$kit_dir"
    fi
) 9>"$cache/windows-qtbase.lock"

if [[ ! -f $build/build.ninja ]]; then
    cmake -S tests/windows -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$kit/mingw-toolchain.cmake" -DCMAKE_PREFIX_PATH="$kit"
fi
cmake --build "$build" -j2

# What the program needs beside it: Qt's DLLs, MinGW's runtime and the platform plugin (for
# the window that hears WM_SETTINGCHANGE).
for dll in Qt6Core.dll Qt6Gui.dll Qt6Network.dll; do cp -u "$kit/bin/$dll" "$build/"; done
cp -u "$kit"/mingw-runtime/*.dll "$build/"
mkdir -p "$build/platforms"
cp -u "$kit/plugins/platforms/qwindows.dll" "$build/platforms/"

prefix=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-wine.XXXXXX")
cleanup() {
    # Only this run's Wine server, by its prefix.
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=C.UTF-8
# The Qt window needs a display; a private Xvfb one keeps the run headless.
status=0
timeout 900 xvfb-run -a wine "$build/pelmora_windows_test.exe" || status=$?
if ((status != 0)); then
    echo "windows-wine-test: the Windows test program failed (exit $status)" >&2
fi
exit $status
