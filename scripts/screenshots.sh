#!/usr/bin/env bash
# Renders every screen and dialog (English and Chinese, light and dark) into docs/screenshots/
# or the folder given, from the demo's simulated phones, under a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
out=${1:-build/screenshots}
QT_QPA_PLATFORM=xcb QT_QUICK_CONTROLS_STYLE=Material \
    xvfb-run -a -s "-screen 0 1600x1000x24" ./build/screenshot_tour "$out"
