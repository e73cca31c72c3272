#!/usr/bin/env bash
# A person's journey through the Windows program under Wine, driven from outside it: the zip
# that scripts/package-windows.sh makes (made first when it is missing or older than the build's
# program) is unpacked and the program started from its folder in a fresh Wine prefix with its
# own HOME, on a private Xvfb display; the tool double stands in for adb.exe, scrcpy.exe (and the adb.exe
# beside it), tasklist.exe and taskkill.exe. It is driven with mouse and keyboard input
# (xdotool) at the places tesseract reads on screenshots, and judged by the double's journal,
# the program's log and settings in Documents\Pelmora, the window's geometry and screenshots.
# Prints one line per check and a closing "N passed, N failed"; exits non-zero when one fails.
# Screenshots are kept in build-windows/journey/windows_*.png.
#
# Two starts: in English (phones, a screen cast, the close and its sweep), then in Chinese,
# chosen in settings.json beforehand. PELMORA_JOURNEY_WAIT: seconds a step may take (45);
# PELMORA_JOURNEY_KEEP=1 keeps the work folder (program, prefix, journal) for a look afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
. "$root/scripts/wine-common.sh"
build=${PELMORA_WINDOWS_BUILD:-$root/build-windows}
shots=$build/journey
bound=${PELMORA_JOURNEY_WAIT:-45} # seconds any one step may take before it counts as failed

"$root/scripts/install-deps.sh" wine wine64 xvfb xauth unzip xdotool x11-utils imagemagick jq \
    tesseract-ocr tesseract-ocr-eng tesseract-ocr-chi-sim fonts-noto-cjk

for file in pelmora-desktop.exe tool_double.exe; do
    [[ -f $build/$file ]] || {
        echo "windows-journey: no $build/$file (scripts/windows-build.sh)" >&2
        exit 1
    }
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
package=$build/Pelmora-Desktop-$version-win64.zip
if [[ ! $package -nt $build/pelmora-desktop.exe ]]; then
    PELMORA_WINDOWS_BUILD=$build "$root/scripts/package-windows.sh"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-journey.XXXXXX")
app="$work/Pelmora Desktop"
export HOME=$work/home WINEPREFIX=$work/prefix
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
# Qt Quick draws under Wine only through OpenGL, and the program ends only with the basic loop.
export QSG_RHI_BACKEND=opengl QSG_RENDER_LOOP=basic
app_pid= xvfb_pid=
cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    [[ -n ${PELMORA_JOURNEY_KEEP:-} ]] || rm -rf "$work"
}
trap cleanup EXIT

passed=0 failed=0
# check <name> <detail> <command...>: one line, PASS when the command succeeds.
check() {
    local name=$1 detail=$2
    shift 2
    if "$@"; then
        passed=$((passed + 1))
        echo "PASS  $name: $detail"
    else
        failed=$((failed + 1))
        echo "FAIL  $name: $detail"
    fi
}

# ---- Display, prefix and the program's folder ----
start_private_display 1600x1000

mkdir -p "$HOME" "$shots"
rm -f "$shots"/windows_*.png
wineboot -i >/dev/null 2>&1
unzip -q "$package" -d "$work"
[[ -f $app/pelmora-desktop.exe ]] || { echo "windows-journey: $package holds no \"Pelmora Desktop\"" >&2; exit 1; }

# The tools as a release lays them out, each folder with the DLLs its programs need.
tools=$app/data/pelmora_assets/assets
for folder in adb_tools/windows scrcpy/windows; do
    mkdir -p "$tools/$folder"
    cp "$app"/{Qt6Core,libgcc_s_seh-1,libstdc++-6,libwinpthread-1}.dll "$tools/$folder/"
done
for tool in adb_tools/windows/adb scrcpy/windows/scrcpy scrcpy/windows/adb; do
    cp "$build/tool_double.exe" "$tools/$tool.exe"
done
# A program named without a path is found in the starting program's folder before System32, and
# Wine's own tasklist prints nothing: stand-ins beside the exe show the whole sweep.
cp "$build/tool_double.exe" "$app/tasklist.exe"
cp "$build/tool_double.exe" "$app/taskkill.exe"
cp "$root/tests/windows-journey/scenario.json" "$app/double-scenario.json"
journal=$app/journal.jsonl

documents=$HOME/Pelmora
mkdir -p "$documents"
: >"$documents/log.txt" # the program logs only while its log file exists

# ---- Helpers ----
slashes() { tr '\\' '/'; }

start_program() { # <output file>
    xdotool mousemove 0 0 # no hover left over from an earlier click in the screenshots
    (cd "$app" && exec wine pelmora-desktop.exe >"$1" 2>&1) &
    app_pid=$!
}

# Waits for the program's visible window; sets window, win_x, win_y, win_w, win_h.
find_window() {
    window=
    local deadline=$((SECONDS + bound))
    while ((SECONDS < deadline)); do
        window=$(xdotool search --onlyvisible --name "Pelmora" 2>/dev/null | head -1 || true)
        [[ -n $window ]] && break
        sleep 0.5
    done
    [[ -n $window ]] || return 1
    local info
    info=$(xwininfo -id "$window")
    win_x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    win_y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    win_w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    win_h=$(sed -n 's/^ *Height: *//p' <<<"$info")
}

shoot() { # <file>: the window's area of the screen
    import -window root png:- | convert - -crop "${win_w}x${win_h}+${win_x}+${win_y}" +repage "$1"
}

# "left top width height text" of every word tesseract reads.
words() { # <image> <language>
    tesseract "$1" - -l "$2" --psm 11 tsv 2>/dev/null |
        awk -F'\t' 'NR > 1 && $12 ~ /[^ ]/ {print $7, $8, $9, $10, $12}'
}

# Screenshots until tesseract reads every pattern, or the bound passes.
shoot_until_read() { # <file> <language> <pattern...>
    local file=$1 language=$2
    shift 2
    local deadline=$((SECONDS + bound)) text pattern missing
    while :; do
        shoot "$file"
        text=$(words "$file" "$language" | cut -d' ' -f5- | tr -d ' \n')
        missing=
        for pattern in "$@"; do grep -q -- "$pattern" <<<"$text" || missing=1; done
        [[ -z $missing ]] && return 0
        ((SECONDS < deadline)) || return 1
        sleep 1
    done
}

# A screenshot that is not blank has many colours and real contrast: "<colours> <grey spread>".
picture() { # <image>
    convert "$1" -format '%k ' info:
    convert "$1" -colorspace Gray -format '%[fx:int(standard_deviation*1000)]' info:
}
check_drawn() { # <name> <image>
    local stats
    stats=$(picture "$2")
    check "$1" "$(basename "$2") is not blank: ${stats% *} colours, grey spread ${stats#* }/1000" \
        test "${stats% *}" -gt 200 -a "${stats#* }" -gt 50
}

# Centre of the first word matching <pattern>, on screen; with <next>, only a word followed on
# its row by a word matching <next> and by nothing else close after that (a button's whole label).
word_centre() { # <image> <language> <pattern> [next]
    words "$1" "$2" | awk -v pattern="$3" -v next_word="${4:-}" -v x0="$win_x" -v y0="$win_y" '
        { left[NR] = $1; top[NR] = $2; width[NR] = $3; height[NR] = $4; text[NR] = $5 }
        END {
            for (i = 1; i <= NR; ++i) {
                if (text[i] !~ pattern) continue
                if (next_word != "") {
                    if (i + 1 > NR || text[i + 1] !~ next_word) continue
                    if (top[i + 1] - top[i] > 6 || top[i] - top[i + 1] > 6) continue
                    j = i + 2
                    if (j <= NR && (top[j] - top[i]) ^ 2 < 36 && left[j] - left[i + 1] - width[i + 1] < 25) continue
                }
                printf "%d %d\n", x0 + left[i] + width[i] / 2, y0 + top[i] + height[i] / 2
                exit
            }
        }'
}

pixel() { import -window root png:- | convert - -format "%[pixel:p{$1,$2}]" info:; }

click() { xdotool mousemove "$1" "$2" click 1; }

# The journal's calls of a tool, one compact argument list a line.
calls() { [[ -f $journal ]] && jq -c --arg tool "$1" 'select(.tool == $tool) | .args' "$journal" || true; }
called() { calls "$1" | grep -qxF -- "$2"; }
wait_for_call() { # <tool> <args as compact JSON>
    local deadline=$((SECONDS + bound))
    until called "$1" "$2"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.5
    done
}

logged() { grep -qF -- "$1" "$documents/log.txt"; }

# Closes the window as its close box would (Alt+F4 is WM_SYSCOMMAND SC_CLOSE, i.e. WM_CLOSE),
# then waits for the program to end; sets exit_code and exit_secs.
close_program() {
    exit_code=none
    local started=$SECONDS
    # --sync waits for the focus to arrive; without a window manager it may not say so.
    timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers alt+F4
    local deadline=$((SECONDS + bound))
    while kill -0 "$app_pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.2; done
    exit_secs=$((SECONDS - started))
    if ! kill -0 "$app_pid" 2>/dev/null; then
        exit_code=0
        wait "$app_pid" || exit_code=$?
    fi
    app_pid=
}

ok_exit() { [[ $exit_code == 0 ]]; }

# ---- English start ----
echo "Pelmora Desktop under Wine, from $(winpath "$app"), display 1600x1000"
started=$SECONDS
start_program "$work/english.out"
if ! find_window; then
    check "window opens" "no window titled Pelmora Desktop within ${bound} s" false
    tail -20 "$work/english.out"
    echo "$passed passed, $((failed + 1)) failed"
    exit 1
fi
check "window opens at 1200x680" "${win_w}x${win_h} at ${win_x},${win_y} after $((SECONDS - started)) s" \
    test "${win_w}x${win_h}" = 1200x680
check "window lies on the screen" "1600x1000 screen" \
    test "$win_x" -ge 0 -a "$win_y" -ge 0 -a $((win_x + win_w)) -le 1600 -a $((win_y + win_h)) -le 1000

home_shot=$shots/windows_en_US_home.png
check "phones listed on screen" "tesseract reads SM_S928B and Pixel_7 in $(basename "$home_shot")" \
    shoot_until_read "$home_shot" eng S928B Pixel
check_drawn "window draws" "$home_shot"
check "phones polled" "journal: adb devices -l ($(calls adb | grep -cxF '["devices","-l"]') times)" \
    called adb '["devices","-l"]'
check "phones logged" "log: Detailed devices with both models" \
    grep -q 'Detailed devices: .*Model: SM_S928B.*Model: Pixel_7' "$documents/log.txt"

# Select the second phone, then the first again, by clicking their rows: the highlight follows.
selected() { # <model pattern> <other model pattern>: the first row's highlight is the darker
    local row other here there
    row=$(word_centre "$home_shot" eng "$1") other=$(word_centre "$home_shot" eng "$2")
    [[ -n $row && -n $other ]] || return 1
    # The row's empty middle, right of its text.
    here=$(pixel $((${row% *} + 300)) "${row#* }") there=$(pixel $((${other% *} + 300)) "${other#* }")
    [[ $here != "$there" ]] && [[ $(convert xc:"$here" -colorspace Gray -format '%[fx:int(mean*255)]' info:) -lt \
        $(convert xc:"$there" -colorspace Gray -format '%[fx:int(mean*255)]' info:) ]]
}
pixel_row=$(word_centre "$home_shot" eng Pixel)
galaxy_row=$(word_centre "$home_shot" eng S928B)
if [[ -n $pixel_row && -n $galaxy_row ]]; then
    click $pixel_row
    sleep 1
    check "click selects a row" "Pixel_7 row at $pixel_row highlighted" selected Pixel S928B
    click $galaxy_row
    sleep 1
    check "click selects a row" "SM_S928B row at $galaxy_row highlighted" selected S928B Pixel
else
    check "click selects a row" "rows not found on the screenshot" false
fi

# Screen Cast: the button whose label is exactly those two words.
cast_button=$(word_centre "$home_shot" eng '^SCREEN$' '^CAST$')
serial=R5CX15ABCDE
mapfile -t defaults < <(sed -n '/castDefaults{/,/};/p' "$root/tests/common/phone_scenario.cpp" |
    grep -o '"[^"]*"' | tr -d '"')
expected=$(printf '%s\n' -s "$serial" "${defaults[@]}" | jq -R . | jq -sc .)
scrcpy_dir=$app/data/pelmora_assets/assets/scrcpy/windows
if [[ -n $cast_button ]]; then
    click $cast_button
    check "screen cast starts scrcpy" "journal: scrcpy.exe $(jq -r 'join(" ")' <<<"$expected")" \
        wait_for_call scrcpy "$expected"
else
    check "screen cast starts scrcpy" "no SCREEN CAST button on the screenshot" false
fi
cast=$(jq -c --argjson args "$expected" 'select(.tool == "scrcpy" and .args == $args)' "$journal" | tail -1)
cast_cwd=$(jq -r '.cwd // ""' <<<"$cast" | slashes)
cast_adb=$(jq -r '.env.ADB // ""' <<<"$cast" | slashes)
cast_path=$(jq -r '.env.PATH // ""' <<<"$cast" | slashes)
check "cast runs in scrcpy's folder" "cwd $cast_cwd" test "$cast_cwd" = "Z:$scrcpy_dir"
check "cast uses the adb beside scrcpy" "ADB $cast_adb" test "$cast_adb" = "Z:$scrcpy_dir/adb.exe"
check "cast PATH starts with scrcpy's folder" "PATH ${cast_path%%;*};…" \
    test "${cast_path#"Z:$scrcpy_dir;"}" != "$cast_path"
check "cast went through the app checks" "log: Starting screen cast for: SM_S928B" \
    logged "Starting screen cast for: SM_S928B"
sleep 1
shoot "$shots/windows_en_US_cast.png"

json_object() { jq -e 'type == "object"' "$1" >/dev/null 2>&1; }
check "settings in Documents\\Pelmora" "$documents/settings.json is a JSON object" \
    json_object "$documents/settings.json"
user_documents=$WINEPREFIX/drive_c/users/$(id -un)/Documents
check "Documents is the prefix's user folder" "C:\\users\\$(id -un)\\Documents -> $HOME" \
    test "$(readlink -f "$user_documents")" = "$(readlink -f "$HOME")"
check "log in Documents\\Pelmora" "$(grep -c . "$documents/log.txt") lines in log.txt" \
    test "$(grep -c . "$documents/log.txt")" -gt 10

close_program
check "closing exits 0" "exit $exit_code after $exit_secs s" ok_exit
check "sweep: kill-server" "journal: adb kill-server" called adb '["kill-server"]'
check "sweep: tasklist" "journal: tasklist /FI \"IMAGENAME eq adb.exe\" /FO CSV /NH" \
    called tasklist '["/FI","IMAGENAME eq adb.exe","/FO","CSV","/NH"]'
check "sweep: taskkill" "journal: taskkill /F /PID 4120" called taskkill '["/F","/PID","4120"]'
check "sweep logged" "log: Terminated ADB process with PID: 4120, ADB server terminated successfully." \
    eval 'logged "Terminated ADB process with PID: 4120" && logged "ADB server terminated successfully."'

# ---- Chinese start: the language chosen in the settings file beforehand ----
jq '.language = "zh_CN"' "$documents/settings.json" >"$work/settings.json"
mv "$work/settings.json" "$documents/settings.json"
start_program "$work/chinese.out"
if find_window; then
    chinese_shot=$shots/windows_zh_CN_home.png
    title=$(xdotool getwindowname "$window")
    check "Chinese window title" "$title" grep -q 电脑版 <<<"$title"
    # "Screen Cast", "Serial" and "Settings" as the Chinese table has them.
    check "Chinese start draws Chinese" \
        "tesseract (chi_sim) reads 投屏到电脑, 序列号 and 设置 in $(basename "$chinese_shot")" \
        shoot_until_read "$chinese_shot" chi_sim 投屏到电脑 序列号 设置
    check_drawn "Chinese window draws" "$chinese_shot"
    close_program
    check "Chinese start exits 0" "exit $exit_code after $exit_secs s" ok_exit
else
    check "Chinese start draws Chinese" "no window within ${bound} s" false
fi

if grep -aq . "$work/english.out" "$work/chinese.out" 2>/dev/null; then
    echo "The program's own output (repeats counted):"
    cat "$work/english.out" "$work/chinese.out" 2>/dev/null | sort | uniq -c | sort -rn | head -10
fi
unanswered=$(jq -r 'select(.rule == -1) | "\(.tool) \(.args | join(" "))"' "$journal" 2>/dev/null | sort -u)
[[ -z $unanswered ]] || { echo "Calls the scenario has no rule for:"; sed 's/^/  /' <<<"$unanswered"; }
if ((failed)); then
    echo "The log's last lines:"
    tail -15 "$documents/log.txt" | sed 's/^/  /'
fi
echo "Screenshots: $(cd "$shots" && ls windows_*.png | tr '\n' ' ')in $shots"
echo "Journey under Wine: $((SECONDS - started)) s"
echo "$passed passed, $failed failed"
((failed == 0))
