#!/usr/bin/env bash
# Installs what is missing, builds, runs every test headless, compiles the Windows build's
# sources for Windows (syntax only), builds the program and its tests for Windows, runs those
# tests under Wine and a person's journey through the deployed program there.
# All run; any failing fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
status=0
./scripts/windows-compile-check.py build -j2 || status=1
if ./scripts/windows-build.sh; then
    ./scripts/windows-test.sh || status=1
    ./scripts/windows-journey.sh || status=1
else
    status=1
fi
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 600) || status=1
exit $status
