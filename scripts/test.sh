#!/usr/bin/env bash
# Installs what is missing, builds, runs every test headless, compiles the Windows build's
# sources for Windows (syntax only), builds and runs the earlier Windows test program under
# Wine, and builds the program for Windows and runs a person's journey through it under Wine.
# All run; any failing fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
status=0
./scripts/windows-compile-check.py build -j2 || status=1
# The earlier Windows test program builds with its own kit, so into a folder of its own.
PELMORA_WINDOWS_BUILD=build-windows-qtbase ./scripts/windows-wine-test.sh || status=1
{ ./scripts/windows-build.sh && ./scripts/windows-journey.sh; } || status=1
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 600) || status=1
exit $status
