#!/usr/bin/env bash
# Starts Pelmora Desktop among simulated phones: no device, adb or scrcpy needed.
# Four phones: a Galaxy S24 Ultra (Android 15, companion app running), a Pixel 7 (Android 14,
# app installed but not running, goes unauthorized after 45 s), a OnePlus 12 over Wi-Fi (drops for 10 s
# once a minute from 50 s on, and comes back), and a
# Xiaomi 14 without the app that appears after 8 s. Settings and the log stay in the sandbox.
# Wi-Fi connect screen: a Pixel 8 advertises wireless debugging at 192.168.1.64:40321, and
# pairing with a code works for 192.168.1.64:37123 with the code 482913 (any other is refused).
# "Screenshot" gets each phone's own picture; recordings (with ffmpeg) and screenshots land in
# the sandbox's Videos and Pictures folders.
# Files dropped on a usable row (or chosen with its "Send files…") are pushed in 1.8 s each and
# APKs installed in 2.5 s.
set -euo pipefail
cd "$(dirname "$0")/.."
[[ -x build/pelmora-desktop && -x build/tool_double && -x build/demo_cast_window ]] || ./scripts/build.sh

root=$(pwd)
# Not build/demo: CMake keeps the demo target's install rules there.
sandbox="$root/build/demo-sandbox"
assets="$sandbox/data/pelmora_assets/assets"
rm -rf "$sandbox"
mkdir -p "$assets/adb_tools/linux" "$assets/scrcpy/linux" "$sandbox/home/Documents/Pelmora"
for tool in adb_tools/linux/adb scrcpy/linux/scrcpy scrcpy/linux/adb; do
    ln -s "$root/build/tool_double" "$assets/$tool"
done
# The scenario's clock starts now.
sed -e "s/\"t0\": 0,/\"t0\": $(date +%s%3N),/" -e "s#__CAST_WINDOW__#$root/build/demo_cast_window#" \
    demo/scenario.json > "$sandbox/double-scenario.json"
# Logging on from the start, so every adb and scrcpy call can be followed.
: > "$sandbox/home/Documents/Pelmora/log.txt"

echo "Demo sandbox: $sandbox"
echo "Log:          $sandbox/home/Documents/Pelmora/log.txt   (tail -f it to follow the casts)"
echo "Tool calls:   $sandbox/journal.jsonl"
cd "$sandbox"
# XDG_CONFIG_HOME too: a user-dirs.dirs there could point Videos and Pictures outside.
HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/home/.config" PELMORA_DOUBLE_SCENARIO="$sandbox/double-scenario.json" exec "$root/build/pelmora-desktop"
