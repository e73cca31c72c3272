#!/usr/bin/env bash
# Makes the Windows packages from the Windows build in build-windows/:
#   build-windows/Pelmora-Desktop-<version>-win64.zip   one folder, "Pelmora Desktop", to unzip
#                                                        and start by double-clicking
#   build-windows/Pelmora-Desktop-<version>-setup.exe   a per-user installer (NSIS)
#
#   scripts/package-windows.sh [--tools <folder>]
#
# --tools: an unpacked scrcpy Windows release (scrcpy.exe, adb.exe, AdbWinApi.dll,
# AdbWinUsbApi.dll, the SDL and FFmpeg DLLs, scrcpy-server). Its adb goes into the adb_tools
# folder, the whole release into the scrcpy folder. Without it both folders hold a README.txt
# saying what to put there.
#
# Expects build-windows/pelmora-desktop.exe; when it is missing, builds it with
# scripts/windows-build.sh. The folder is laid out by the kit's windeployqt.exe under Wine (in a
# prefix made for this run), then trimmed to what the program loads: the Material style only,
# no Qt translations (the program has none of Qt's), no D3D or DXC shader compilers (Windows 10
# and 11 have d3dcompiler_47.dll in System32; under Wine the program draws with OpenGL), no
# software OpenGL. Every DLL and QML module left is checked to be complete before packing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

folder_option_name=tools
source "$root/scripts/folder-option.sh"
tools=$folder_option

build=${PELMORA_WINDOWS_BUILD:-$root/build-windows}
cache=${PELMORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pelmora}
kit=$cache/windows-qt/qt-win

"$root/scripts/install-deps.sh" wine wine64 nsis zip imagemagick python3 binutils-mingw-w64-x86-64

if [[ ! -f $build/pelmora-desktop.exe ]]; then
    if [[ -x $root/scripts/windows-build.sh ]]; then
        "$root/scripts/windows-build.sh"
    else
        echo "package-windows: no $build/pelmora-desktop.exe; build it first:" >&2
        echo "  cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release" \
            "-DCMAKE_TOOLCHAIN_FILE=$kit/mingw-toolchain.cmake -DPELMORA_BUILD_TESTS=OFF" >&2
        echo "  cmake --build build-windows --target pelmora-desktop" >&2
        exit 1
    fi
fi
[[ -d $kit/bin ]] || { echo "package-windows: no Qt for Windows at $kit" >&2; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n $version ]] || { echo "package-windows: no project version in $build/CMakeCache.txt" >&2; exit 1; }

if [[ -n $tools ]]; then
    for file in scrcpy.exe adb.exe AdbWinApi.dll AdbWinUsbApi.dll scrcpy-server; do
        [[ -f $tools/$file ]] || {
            echo "package-windows: $tools is not an unpacked scrcpy Windows release (no $file)" >&2
            exit 1
        }
    done
fi

name="Pelmora Desktop"
work=$build/package
stage=$work/$name
zip_file=$build/Pelmora-Desktop-$version-win64.zip
setup_file=$build/Pelmora-Desktop-$version-setup.exe
rm -rf "$work" "$zip_file" "$setup_file"
mkdir -p "$stage"
x86_64-w64-mingw32-strip -o "$stage/pelmora-desktop.exe" "$build/pelmora-desktop.exe"

. "$root/scripts/wine-common.sh"
prefix=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-package.XXXXXX")
cleanup() {
    # Only this run's Wine server, by its prefix.
    WINEPREFIX=$prefix/wine wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
}
trap cleanup EXIT
mkdir -p "$prefix/home"
export HOME=$prefix/home WINEPREFIX=$prefix/wine WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
wineboot -i >/dev/null 2>&1
deploy() {
    (
        cd "$stage"
        WINEPATH=$(winpath "$kit/mingw-runtime") wine "$(winpath "$kit/bin/windeployqt.exe")" \
            --release --qmldir "$(winpath "$root/src")" --no-compiler-runtime --no-translations \
            --no-system-d3d-compiler --no-system-dxc-compiler --no-opengl-sw pelmora-desktop.exe \
            >"$work/windeployqt.log" 2>&1
    )
}
# Under Wine, windeployqt's start of qmlimportscanner.exe now and then fails with
# "CreateProcessW failed: Internal error" (seen while other Wine prefixes were busy); a new
# attempt starts it.
deployed=false
for attempt in 1 2 3; do
    if deploy; then deployed=true; break; fi
    echo "package-windows: windeployqt attempt $attempt failed:" >&2
    tail -3 "$work/windeployqt.log" >&2
done
$deployed || { echo "package-windows: windeployqt failed" >&2; exit 1; }

tools_dir=$stage/data/pelmora_assets/assets
mkdir -p "$tools_dir/adb_tools/windows" "$tools_dir/scrcpy/windows"
if [[ -n $tools ]]; then
    cp "$tools"/{adb.exe,AdbWinApi.dll,AdbWinUsbApi.dll} "$tools_dir/adb_tools/windows/"
    cp -r "$tools"/. "$tools_dir/scrcpy/windows/"
else
    # Notepad wants CR LF.
    sed 's/$/\r/' "$root/packaging/windows/adb-tools-readme.txt" >"$tools_dir/adb_tools/windows/README.txt"
    sed 's/$/\r/' "$root/packaging/windows/scrcpy-readme.txt" >"$tools_dir/scrcpy/windows/README.txt"
fi

# Plugins kept: the window system, Qt Multimedia's Windows back end (the tutorial videos) and
# .ico images (the form Windows gives icons in). Every image the program ships is a PNG, which
# Qt reads without a plugin; it makes no TLS connection and never asks for the network state.
python3 "$root/packaging/windows/deploy_tree.py" trim "$stage" \
    --qml-sources "$root/src" --style Material \
    --keep-plugin platforms/qwindows.dll \
    --keep-plugin multimedia/windowsmediaplugin.dll \
    --keep-plugin imageformats/qico.dll \
    --library-from "$kit/bin" --library-from "$kit/mingw-runtime" \
    --system "$WINEPREFIX/drive_c/windows/system32"
cp -r "$kit/LICENSES" "$stage/LICENSES"

(cd "$work" && zip -q -r -9 -X "$zip_file" "$name")

# The installer: its icon from the program's, and the list of installed files so that the
# uninstaller removes exactly those (and nothing a person put beside them, but the tools).
convert "$root/assets/images/app_icon.png" -define icon:auto-resize=256,48,32,16 "$work/pelmora.ico"
{
    while IFS= read -r file; do
        printf 'Delete "$INSTDIR\\%s"\n' "${file//\//\\}"
    done < <(cd "$stage" && find . -path ./data -prune -o -type f -printf '%P\n' | sort)
    while IFS= read -r dir; do
        printf 'RMDir "$INSTDIR\\%s"\n' "${dir//\//\\}"
    done < <(cd "$stage" && find . -path ./data -prune -o -mindepth 1 -type d -printf '%P\n' | sort -r)
} >"$work/uninstall-files.nsh"
size_kb=$(du -sk "$stage" | cut -f1)
makensis -V2 -INPUTCHARSET UTF8 \
    -DVERSION="$version" -DSOURCE="$stage" -DOUTFILE="$setup_file" -DICON="$work/pelmora.ico" \
    -DUNINSTALL_FILES="$work/uninstall-files.nsh" -DSIZE_KB="$size_kb" \
    "$root/packaging/windows/installer.nsi"

files=$(find "$stage" -type f | wc -l)
echo "package-windows: $name $version, $files files, $(du -sh "$stage" | cut -f1) unpacked" \
    "($( [[ -n $tools ]] && echo "tools from $tools" || echo "no tools: README.txt in their folders"))"
printf 'package-windows: %s  %s bytes (%s MB)\n' "$zip_file" "$(stat -c %s "$zip_file")" \
    "$(awk "BEGIN{printf \"%.1f\", $(stat -c %s "$zip_file")/1048576}")"
printf 'package-windows: %s  %s bytes (%s MB)\n' "$setup_file" "$(stat -c %s "$setup_file")" \
    "$(awk "BEGIN{printf \"%.1f\", $(stat -c %s "$setup_file")/1048576}")"
