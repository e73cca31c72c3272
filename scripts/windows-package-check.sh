#!/usr/bin/env bash
# Checks the Windows packages made by scripts/package-windows.sh the way a person uses them,
# each in a fresh Wine prefix (and home) on a private Xvfb display:
#   zip        unzipped, the program started from its folder (as a double-click in Explorer);
#   installer  installed silently (/S): program, uninstaller, its entry under HKCU's Uninstall
#              key, Start-menu and desktop shortcuts that start the program in the install
#              folder; started through the Start-menu shortcut; installed again over itself
#              (an update keeps what was put into the tools folders); uninstalled silently,
#              which removes all of it and keeps Documents\Pelmora.
# Each start has stand-ins for adb.exe and scrcpy.exe in the tools folders (the tool double of
# the Windows build with a scenario, or without it a small stand-in built here: either answers
# one phone, Pixel_7, and journals every call) and Documents\Pelmora\log.txt made beforehand.
# The program must load with no missing DLL (Wine's loader) or QML module (its log), show its
# window and no other (no error box, no console), list the phone (log, journal: the listing and
# then the phone's address lookup, screenshot read by OCR), and on WM_CLOSE run adb's shutdown
# and exit 0 within 60 s.
#
#   scripts/windows-package-check.sh [--shots <folder>]
#
# --shots keeps a screenshot of each start there. Prints each check, the package sizes and the
# time taken; exits 1 when any check failed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
started_at=$(date +%s)

folder_option_name=shots folder_option_create=1
source "$root/scripts/folder-option.sh"
shots=$folder_option

"$root/scripts/install-deps.sh" wine wine64 xvfb xauth unzip imagemagick tesseract-ocr python3 \
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64

build=${PELMORA_WINDOWS_BUILD:-$root/build-windows}
kit=${PELMORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pelmora}/windows-qt/qt-win
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
zip_file=$build/Pelmora-Desktop-$version-win64.zip
setup_file=$build/Pelmora-Desktop-$version-setup.exe
for file in "$zip_file" "$setup_file"; do
    [[ -n $version && -f $file ]] || {
        echo "windows-package-check: no ${file:-packages}; run scripts/package-windows.sh first" >&2
        exit 1
    }
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-package-check.XXXXXX")
prefixes=()
xvfb_pid=""
cleanup() {
    # Only what this run started: its own prefixes' Wine servers and its Xvfb.
    for prefix in "${prefixes[@]}"; do
        WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    done
    [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

failures=0
ok() { echo "  ok    $*"; }
fail() {
    echo "  FAIL  $*"
    failures=$((failures + 1))
}
check() { # check <description> <command...>
    local what=$1
    shift
    if "$@"; then ok "$what"; else fail "$what"; fi
}

# The helpers that run inside Wine: the window probe and the stand-in tools.
for helper in window_probe stand_in_tool; do
    x86_64-w64-mingw32-g++ -O2 -municode -static -s -o "$tmp/$helper.exe" \
        "$root/packaging/windows/check/$helper.cpp"
done

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $tmp/display ]] && break
    sleep 0.1
done
[[ -s $tmp/display ]] || { echo "windows-package-check: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -1 "$tmp/display")
# Qt Quick draws under Wine only with OpenGL, and ends only with the basic render loop.
export QSG_RHI_BACKEND=opengl QSG_RENDER_LOOP=basic
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
# Wine's loader names every DLL it cannot find; all else stays quiet.
export WINEDEBUG=-all,err+module

new_prefix() { # new_prefix <case folder>: a fresh home and Wine prefix for one case
    mkdir -p "$1/home"
    export HOME=$1/home WINEPREFIX=$1/wine
    prefixes+=("$WINEPREFIX")
    wineboot -i >/dev/null 2>&1
    # The program logs only into an existing log file; Documents is the home in a new prefix.
    mkdir -p "$HOME/Pelmora"
    : >"$HOME/Pelmora/log.txt"
}

unix_path() { winepath -u "$1" 2>/dev/null; }

# The stand-ins: the project's tool double with a one-phone scenario when the Windows build has
# it, else the small stand-in built above. Either answers the same and journals every call.
double=$build/tool_double.exe
if [[ -f $double ]]; then
    stand_in="the tool double ($double)"
else
    stand_in="the package check's stand-in (no $double)"
fi
put_stand_ins() { # put_stand_ins <program folder>: over any tools the package brought
    local assets=$1/data/pelmora_assets/assets folder
    for folder in adb_tools scrcpy; do
        if [[ -f $double ]]; then
            # Its DLLs beside it, in the tools folder: the program never loads from there, so
            # they hide nothing missing beside the program.
            cp "$kit/bin/Qt6Core.dll" "$kit"/mingw-runtime/*.dll "$assets/$folder/windows/"
        fi
        local tool=$tmp/stand_in_tool.exe
        [[ ! -f $double ]] || tool=$double
        cp "$tool" "$assets/$folder/windows/$([[ $folder == scrcpy ]] && echo scrcpy || echo adb).exe"
    done
    cp "$assets/adb_tools/windows/adb.exe" "$assets/scrcpy/windows/adb.exe"
    cat >"$assets/double-scenario.json" <<'JSON'
{"journal": "journal.jsonl", "tools": {
  "adb": [
    {"args": ["devices", "-l"], "stdout": "List of devices attached\r\nR58M42PELMORA          device product:e3qxeea model:Pixel_7 device:e3q transport_id:1\r\n\r\n"},
    {"prefix": ["-s", "R58M42PELMORA", "shell", "ip"], "stdout": "    inet 192.168.1.23/24 brd 192.168.1.255 scope global wlan0\r\n"},
    {"stdout": ""}
  ],
  "scrcpy": [
    {"argsContain": ["--version"], "stdout": "scrcpy 3.3.4 <https://github.com/Genymobile/scrcpy>\r\n"},
    {"stdout": ""}
  ]}}
JSON
}

journal() { # journal <program folder>: every tool call so far, "<tool> <args>" a line
    local assets=$1/data/pelmora_assets/assets
    if [[ -f $double ]]; then
        [[ -f $assets/journal.jsonl ]] || return 0
        python3 -c 'import json, sys
for line in open(sys.argv[1], encoding="utf-8"):
    call = json.loads(line)
    print(" ".join([call["tool"]] + call["args"]))' "$assets/journal.jsonl"
    else
        cat "$assets"/*/windows/journal.txt 2>/dev/null | tr -d '\r'
    fi
}

# Read whole first: grep -q leaving early would fail the pipe under pipefail.
journal_has() { grep -q -- "$2" <<<"$(journal "$1")"; }

wait_for_log() { # wait_for_log <pattern> <pid> <seconds>
    local deadline=$((SECONDS + $3))
    while ((SECONDS < deadline)); do
        grep -q -- "$1" "$HOME/Pelmora/log.txt" && return 0
        kill -0 "$2" 2>/dev/null || return 1
        sleep 0.5
    done
    return 1
}

wait_for_exit() { # wait_for_exit <pid> <seconds>: sets exit_status, 124 after the bound
    local deadline=$((SECONDS + $2))
    while kill -0 "$1" 2>/dev/null; do
        ((SECONDS < deadline)) || { exit_status=124; return; }
        sleep 0.2
    done
    exit_status=0
    wait "$1" || exit_status=$?
}

# run_program <case> <program folder> <command...>: starts the program with the command, checks
# it as the header says and closes it.
run_program() {
    local name=$1 folder=$2
    shift 2
    local out=$tmp/$name.out log=$HOME/Pelmora/log.txt
    put_stand_ins "$folder"
    "$@" >"$out" 2>&1 &
    local pid=$!
    local start=$SECONDS
    if wait_for_log "Detailed devices: .*Model: Pixel_7" "$pid" 120; then
        ok "the phone is listed ($((SECONDS - start)) s after the start; log: Detailed devices ... Model: Pixel_7)"
    else
        fail "the phone is not listed within 120 s (the program $(kill -0 "$pid" 2>/dev/null && echo "runs" || echo "has ended"))"
    fi
    # The address lookup follows the listing: the program acted on the device list.
    wait_for_log "Ips: {R58M42PELMORA: 192.168.1.23}" "$pid" 20 || true
    check "the journal shows 'devices -l' answered and then the phone's address looked up" \
        bash -c "grep -A1000 -m1 -- '^adb devices -l' | grep -q -- '^adb -s R58M42PELMORA shell ip'" \
        < <(journal "$folder")
    local windows
    windows=$(wine "$tmp/window_probe.exe" list 2>/dev/null | tr -d '\r')
    check "the program's window is open" grep -q "^pelmora-desktop.exe" <<<"$windows"
    local others
    others=$(grep -v "^pelmora-desktop.exe" <<<"$windows" || true)
    if [[ -z $others ]]; then
        ok "no other window (no error box, no console)"
    else
        fail "other windows are open: $(tr '\t\n' ' ;' <<<"$others")"
    fi
    local shot=$tmp/$name.png
    import -window root "$shot"
    [[ -z $shots ]] || cp "$shot" "$shots/$name.png"
    # Model or serial: on a first start the window can open partly off the screen's left edge,
    # and OCR reads the serial's 5 as S now and then.
    check "the phone's row is on the screen (OCR of the screenshot: its model or serial)" \
        bash -c "tesseract '$shot' - 2>/dev/null | grep -q -E 'Pixel|M42PELMORA'"

    wine "$tmp/window_probe.exe" close pelmora-desktop.exe >/dev/null 2>&1 || true
    wait_for_exit "$pid" 60
    if [[ $exit_status == 0 ]]; then
        ok "closed by WM_CLOSE, exit code 0"
    else
        fail "after WM_CLOSE: $([[ $exit_status == 124 ]] && echo "still running after 60 s" || echo "exit code $exit_status")"
        kill "$pid" 2>/dev/null || true
    fi
    check "adb's shutdown ran at the close (journal: kill-server)" journal_has "$folder" "^adb kill-server"

    local missing
    missing=$(grep -h -i -E "err:module:import_dll|is not installed|failed to load component|cannot load library|plugin cannot be loaded|could not find the qt platform plugin|module .* not found" \
        "$out" "$log" || true)
    if [[ -z $missing ]]; then
        ok "no missing DLL, plugin or QML module (Wine's loader, the log)"
    else
        fail "missing pieces:"
        sed 's/^/          /' <<<"$missing" | head -20
    fi
}

check_layout() { # check_layout <program folder>: every DLL and QML module it needs is there
    local report
    if report=$(python3 "$root/packaging/windows/deploy_tree.py" verify "$1" \
        --system "$WINEPREFIX/drive_c/windows/system32" --qml-sources "$root/src" 2>&1); then
        ok "every DLL and QML module the program imports is in its folder or in Windows (read from the files)"
    else
        fail "pieces missing from the folder:"
        sed 's/^/          /' <<<"$report" | head -20
    fi
}

size_line() { printf '%s: %s bytes (%.1f MB)' "$(basename "$1")" "$(stat -c %s "$1")" "$(awk "BEGIN{print $(stat -c %s "$1")/1048576}")"; }

echo "== tools: $stand_in"
echo "== zip: $(size_line "$zip_file")"
case_dir=$tmp/zip
new_prefix "$case_dir"
mkdir -p "$case_dir/unzipped"
unzip -q "$zip_file" -d "$case_dir/unzipped"
top=$(cd "$case_dir/unzipped" && ls -A)
check "it holds one folder, 'Pelmora Desktop', with pelmora-desktop.exe in it" \
    test "$top" == "Pelmora Desktop" -a -f "$case_dir/unzipped/Pelmora Desktop/pelmora-desktop.exe"
folder="$case_dir/unzipped/Pelmora Desktop"
for tools in adb_tools scrcpy; do
    check "data\\pelmora_assets\\assets\\$tools\\windows\\ is there, with the tools or a README.txt" \
        bash -c "ls '$folder/data/pelmora_assets/assets/$tools/windows/' | grep -q -E '^(README.txt|adb.exe)$'"
done
check "pelmora-desktop.exe is a window program (Explorer opens no console window beside it)" \
    bash -c "x86_64-w64-mingw32-objdump -p '$folder/pelmora-desktop.exe' | grep -q 'Subsystem.*Windows GUI'"
check_layout "$folder"
# Explorer starts a double-clicked program in its own folder.
run_program zip "$folder" bash -c "cd '$folder' && exec wine pelmora-desktop.exe"
WINEPREFIX=$case_dir/wine wineserver -k 2>/dev/null || true

echo "== installer: $(size_line "$setup_file")"
case_dir=$tmp/setup
new_prefix "$case_dir"
setup_status=0
wine "$setup_file" /S >"$tmp/setup.out" 2>&1 || setup_status=$?
check "setup.exe /S exits 0" test "$setup_status" -eq 0
install_dir=$(unix_path 'C:\users\'"${USER:-$(id -un)}"'\AppData\Local\Programs\Pelmora Desktop')
check "installed for this user without administrator: %LOCALAPPDATA%\\Programs\\Pelmora Desktop\\pelmora-desktop.exe" \
    test -f "$install_dir/pelmora-desktop.exe"
check "the uninstaller is there (uninstall.exe)" test -f "$install_dir/uninstall.exe"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\PelmoraDesktop'
registry=$(wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r' || true)
check "it is registered under HKCU's Uninstall key, with its version and uninstall command" \
    bash -c "grep -q 'DisplayVersion.*$version' <<<'$registry' && grep -q 'UninstallString.*uninstall.exe' <<<'$registry'"
check_layout "$install_dir"
install_win=$(winepath -w "$install_dir" 2>/dev/null)
start_menu=$(find "$WINEPREFIX/drive_c/users" -path '*Start Menu/Programs/Pelmora Desktop.lnk' | head -1)
desktop_link=$HOME/"Pelmora Desktop.lnk"
[[ -f $desktop_link ]] || desktop_link=$HOME/Desktop/"Pelmora Desktop.lnk"
for link in "$start_menu" "$desktop_link"; do
    label=$([[ $link == "$start_menu" ]] && echo "Start-menu" || echo "desktop")
    if [[ -f $link ]]; then
        info=$(python3 "$root/packaging/windows/check/lnk_info.py" "$link")
        check "the $label shortcut starts pelmora-desktop.exe in the install folder (Start in: $install_win)" \
            bash -c "grep -qxF 'working-folder: $install_win' <<<'$info' &&
                     grep -qxF 'target: $install_win\\pelmora-desktop.exe' <<<'$info'"
    else
        fail "no $label shortcut"
    fi
done
# Started as the Start-menu shortcut says: its program in its "Start in" folder. (Wine's own
# start /wait of a .lnk returns before the program ends, leaving nothing to wait for.)
link_target=$(python3 "$root/packaging/windows/check/lnk_info.py" "$start_menu" 2>/dev/null | sed -n 's/^target: //p')
link_folder=$(python3 "$root/packaging/windows/check/lnk_info.py" "$start_menu" 2>/dev/null | sed -n 's/^working-folder: //p')
run_program setup "$install_dir" \
    bash -c "cd \"\$(winepath -u '$link_folder')\" && exec wine '$link_target'"
check "the program ran in the install folder (log: adb path in it)" \
    grep -qF "adb path: $install_win" "$HOME/Pelmora/log.txt"

reinstall_status=0
wine "$setup_file" /S >>"$tmp/setup.out" 2>&1 || reinstall_status=$?
check "installing again over it (an update) exits 0 and keeps the tools put into the tools folders" \
    test "$reinstall_status" -eq 0 -a -f "$install_dir/pelmora-desktop.exe" \
    -a -f "$install_dir/data/pelmora_assets/assets/adb_tools/windows/adb.exe"

wine "$install_dir/uninstall.exe" /S >>"$tmp/setup.out" 2>&1 || true
# The uninstaller runs on from a copy of itself in the temporary folder: wait for its work.
deadline=$((SECONDS + 60))
while [[ -e $install_dir ]] && ((SECONDS < deadline)); do sleep 0.2; done
check "uninstall.exe /S removes the install folder" test ! -e "$install_dir"
check "... and both shortcuts" test ! -e "$start_menu" -a ! -e "$desktop_link"
check "... and its Uninstall entry" bash -c "! wine reg query '$uninstall_key' >/dev/null 2>&1"
check "... and keeps Documents\\Pelmora (log.txt, settings.json)" \
    test -f "$HOME/Pelmora/log.txt" -a -f "$HOME/Pelmora/settings.json"

echo "== packages"
echo "  $(size_line "$zip_file")"
echo "  $(size_line "$setup_file")"
echo "windows-package-check: $failures failed, in $(($(date +%s) - started_at)) s"
((failures == 0))
