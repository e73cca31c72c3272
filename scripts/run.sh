#!/usr/bin/env bash
# Installs what is missing, builds, and starts Pelmora Desktop.
#   ./scripts/run.sh          the real program, with Debian's adb and the scrcpy on PATH
#   ./scripts/run.sh --demo   simulated phones, no device needed
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh

if [[ "${1:-}" == "--demo" ]]; then
    exec ./scripts/demo.sh
fi

# The program finds its tools under its working directory, as an installed copy would.
run_dir="build/run"
tools="$run_dir/data/pelmora_assets/assets"
mkdir -p "$tools/adb_tools/linux" "$tools/scrcpy/linux"
adb_bin=$(command -v adb || true)
[[ -n "$adb_bin" ]] && ln -sfn "$(readlink -f "$adb_bin")" "$tools/adb_tools/linux/adb"
if scrcpy_bin=$(command -v scrcpy); then
    ln -sfn "$(readlink -f "$scrcpy_bin")" "$tools/scrcpy/linux/scrcpy"
    [[ -n "$adb_bin" ]] && ln -sfn "$(readlink -f "$adb_bin")" "$tools/scrcpy/linux/adb"
else
    echo "scrcpy 3.x was not found on PATH: the program runs, but casts fail (see the log)."
    echo "Install it from your distribution or from the scrcpy project's releases."
fi
cd "$run_dir"
exec ../pelmora-desktop
