#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless; any failing fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
status=0
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 600) || status=1
exit $status
