#!/usr/bin/env bash
# Lays out the Windows program built in <build> (scripts/windows-build.sh) as a folder that runs
# on its own: pelmora-desktop.exe, the Qt DLLs, plugins and QML modules windeployqt.exe picks
# (run under Wine), and what windeployqt leaves out: QCoro, qrencode and the MinGW runtime.
# The tools folders are left to the caller.
#
# Usage: scripts/windows-deploy.sh <build> <folder>
# Uses WINEPREFIX (and HOME) when WINEPREFIX names an existing prefix, otherwise a temporary one.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
. "$root/scripts/wine-common.sh"
(($# == 2)) || { echo "usage: $0 <build> <folder>" >&2; exit 2; }
build=$(realpath "$1")
folder=$(realpath -m "$2")
cache=${PELMORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pelmora}
kit=$cache/windows-qt/qt-win

[[ -f $build/pelmora-desktop.exe ]] || {
    echo "windows-deploy: no $build/pelmora-desktop.exe (scripts/windows-build.sh)" >&2
    exit 1
}
[[ -x $kit/bin/windeployqt.exe ]] || { echo "windows-deploy: no kit at $kit" >&2; exit 1; }

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

own_prefix=
if [[ -z ${WINEPREFIX:-} || ! -d ${WINEPREFIX:-/nonexistent} ]]; then
    own_prefix=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-deploy.XXXXXX")
    export WINEPREFIX=$own_prefix/prefix HOME=$own_prefix/home
    mkdir -p "$HOME"
    trap 'WINEPREFIX=$own_prefix/prefix wineserver -k 2>/dev/null || true; rm -rf "$own_prefix"' EXIT
    wineboot -i >/dev/null 2>&1
fi

mkdir -p "$folder"
cp "$build/pelmora-desktop.exe" "$folder/"
# windeployqt scans the QML the program imports, and needs the MinGW runtime to start itself.
(cd "$folder" && WINEPATH="$(winpath "$kit/mingw-runtime")" wine "$(winpath "$kit/bin/windeployqt.exe")" \
    --qmldir "$(winpath "$root/src")" --no-compiler-runtime --no-translations \
    pelmora-desktop.exe >"$folder/.windeployqt.log" 2>&1) || {
    echo "windows-deploy: windeployqt failed:" >&2
    tail -20 "$folder/.windeployqt.log" >&2
    exit 1
}
rm -f "$folder/.windeployqt.log"
cp "$kit"/mingw-runtime/*.dll "$kit"/bin/libQCoro6Core.dll "$kit"/bin/libQCoro6Qml.dll \
    "$kit"/bin/libqrencode.dll "$folder/"
