#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the program need, when any is missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-declarative-dev qt6-multimedia-dev qt6-tools-dev qt6-l10n-tools
    qt6-declarative-dev-tools qt6-qpa-plugins
    qml6-module-qtqml qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
    qml6-module-qtquick-templates qml6-module-qtquick-window qml6-module-qtqml-workerscript
    qml6-module-qtmultimedia qml6-module-qttest
    # The recording folder's dialog; on Linux its own QML view lists folders with FolderListModel.
    qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel
    qcoro-qt6-dev
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
    fonts-noto-cjk fonts-dejavu-core
    libqrencode-dev zbar-tools
    # Following a cast's window on X11; its tests move windows with and without a window manager.
    libxcb1-dev openbox xdotool
    adb xvfb xauth imagemagick ffmpeg dbus-daemon
    # The Windows build (scripts/windows-build.sh): MinGW-w64 with its C headers and tools; and
    # Wine to run its tests (scripts/windows-test.sh).
    mingw-w64-x86-64-dev g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64
    # The Windows zip and installer (scripts/package-windows.sh) and their check under Wine
    # (scripts/windows-package-check.sh: OCR of its screenshots).
    nsis zip unzip tesseract-ocr
    # bench/footprint.py
    python3
    # What the real scrcpy client (../shared/tools/scrcpy-client) needs to run, so the tests can
    # check composed argument lists against its option parser.
    libsdl2-2.0-0 libavcodec59 libavformat59 libavutil57 libswresample4 libavdevice59 libusb-1.0-0
)

# Given names, only those: the scripts that need a few of them (the Windows test) say which.
if (($#)); then
    packages=("$@")
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 \
        install -y --no-install-recommends "${missing[@]}"
fi
