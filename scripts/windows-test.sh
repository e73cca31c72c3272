#!/usr/bin/env bash
# Runs the Windows test programs (built by scripts/windows-build.sh into build-windows/) under
# Wine and prints one closing line for all of them: "N passed, N failed", counting test cases
# as QtTest does. The programs are the ones CTest lists for the Windows build. They run in a
# few lanes side by side, each with a Wine prefix and HOME of its own (a test moves the user's
# Documents folder through the registry, which a prefix shares), inside one private Xvfb
# display. Exits non-zero when a case fails or a program does not finish.
#
# Usage: scripts/windows-test.sh [-R regex]   (only the programs whose name matches)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
. "$root/scripts/wine-common.sh"
build=${PELMORA_WINDOWS_BUILD:-$root/build-windows}
cache=${PELMORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pelmora}
kit=$cache/windows-qt/qt-win
lanes=${PELMORA_WINE_LANES:-$(( $(nproc) < 4 ? 2 : 4 ))}
filter=.
[[ ${1:-} == -R ]] && filter=$2

"$root/scripts/install-deps.sh" wine wine64 xvfb xauth

[[ -f $build/CTestTestfile.cmake ]] || {
    echo "windows-test: no Windows build in $build (scripts/windows-build.sh)" >&2
    exit 1
}
mapfile -t programs < <(cd "$build" && ctest -N | sed -n 's/^ *Test *#[0-9]*: //p' | grep -E "$filter")
((${#programs[@]})) || { echo "windows-test: no test program matches $filter" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-wine-tests.XXXXXX")
xvfb_pid=
cleanup() {
    for prefix in "$work"/lane*/prefix; do
        [[ -d $prefix ]] && WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    done
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

start_private_display 1600x1000

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
# Qt Quick draws under Wine only through OpenGL, and a program ends only with the basic loop.
export QSG_RHI_BACKEND=opengl QSG_RENDER_LOOP=basic

make_lane() {
    local lane=$1
    mkdir -p "$work/lane$lane/home" "$work/lane$lane/results"
    local prefix=$work/lane$lane/prefix
    HOME=$work/lane$lane/home WINEPREFIX=$prefix wineboot -i >/dev/null 2>&1
    # Qt's and MinGW's DLLs from the kit, linked into the prefix's system folder: found by every
    # program whatever its folder or PATH (the tool double is copied into each test's folder and
    # some tests hand their children a PATH of their own). Qt finds its plugins and QML modules
    # from its own DLL's folder, one level up: C:\windows\plugins and C:\windows\qml.
    local system=$prefix/drive_c/windows/system32 file
    for file in "$kit"/bin/*.dll "$kit"/mingw-runtime/*.dll; do ln -sf "$file" "$system/"; done
    ln -sfn "$kit/plugins" "$prefix/drive_c/windows/plugins"
    ln -sfn "$kit/qml" "$prefix/drive_c/windows/qml"
    # Wine drops every variable whose name starts with QT_; the prefix's own environment holds them.
    HOME=$work/lane$lane/home WINEPREFIX=$work/lane$lane/prefix \
        wine reg add 'HKCU\Environment' /v QT_QUICK_CONTROLS_STYLE /d Material /f >/dev/null 2>&1
}
run_program() {
    local lane=$1 program=$2
    local result=$work/lane$lane/results/$program.txt started=$SECONDS code=0
    (
        export HOME=$work/lane$lane/home WINEPREFIX=$work/lane$lane/prefix
        cd "$build" && timeout 600 wine "./$program.exe" -o "$(winpath "$result"),txt" \
            >"$result.out" 2>&1
    ) || code=$?
    echo "$code $((SECONDS - started))" >"$result.exit"
}
run_lane() {
    local lane=$1 index=0 program
    for program in "${programs[@]}"; do
        if ((index++ % lanes == lane)); then run_program "$lane" "$program"; fi
    done
}

# Waits for the given jobs only (a bare wait would wait for Xvfb too).
wait_for() { local pid; for pid in "$@"; do wait "$pid"; done; }
started=$SECONDS
jobs_started=()
for ((lane = 0; lane < lanes; lane++)); do make_lane "$lane" & jobs_started+=($!); done
wait_for "${jobs_started[@]}"
jobs_started=()
for ((lane = 0; lane < lanes; lane++)); do run_lane "$lane" & jobs_started+=($!); done
wait_for "${jobs_started[@]}"

# A program that failed runs once more, alone; both runs are reported, and the second one
# counts. Under Wine on a loaded machine a rare case has failed once and passed when run again
# (a flake to find, not to hide: it is printed as FLAKY with its first failures).
flaky=()
for program in "${programs[@]}"; do
    # Found by its exit file: a program that crashed early wrote no result file.
    result=$(ls "$work"/lane*/results/"$program.txt.exit" | head -1)
    result=${result%.exit}
    read -r code _ <"$result.exit"
    if ((code != 0)) || ! grep -aq '^Totals:' "$result" 2>/dev/null; then
        lane=$(basename "$(dirname "$(dirname "$result")")")
        lane=${lane#lane}
        mv "$result" "$result.first" 2>/dev/null || true
        run_program "$lane" "$program"
        read -r code _ <"$result.exit"
        if ((code == 0)); then
            flaky+=("$program")
            echo "FLAKY: $program failed its first run and passed when run again; the first run's failures:"
            grep -a -B1 -A4 '^FAIL!' "$result.first" 2>/dev/null | head -40 || true
        fi
    fi
done

passed=0 failed=0 skipped=0 broken=()
printf '%-32s %6s %6s %6s %5s\n' program passed failed skipped secs
for program in "${programs[@]}"; do
    # Found by its exit file: a program that crashed early wrote no result file.
    result=$(ls "$work"/lane*/results/"$program.txt.exit" | head -1)
    result=${result%.exit}
    read -r code secs <"$result.exit"
    totals=$(grep -a '^Totals:' "$result" 2>/dev/null | tail -1 || true)
    if [[ $totals =~ ([0-9]+)\ passed,\ ([0-9]+)\ failed,\ ([0-9]+)\ skipped ]]; then
        p=${BASH_REMATCH[1]} f=${BASH_REMATCH[2]} s=${BASH_REMATCH[3]}
    else
        p=0 f=0 s=0
    fi
    printf '%-32s %6s %6s %6s %5s%s\n' "$program" "$p" "$f" "$s" "$secs" \
        "$( ((code == 0)) || echo "  exit $code")"
    passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + s))
    if ((code != 0 || f > 0)) || [[ -z $totals ]]; then
        broken+=("$program")
        grep -a -B1 -A4 '^FAIL!' "$result" 2>/dev/null | head -60 || true
        [[ -n $totals ]] || { echo "--- $program did not finish (exit $code); its last lines:"; tail -20 "$result" 2>/dev/null || true; }
    fi
done
echo "Windows tests under Wine: ${#programs[@]} programs in $((SECONDS - started)) s, $lanes lanes"
((${#flaky[@]} == 0)) || echo "Passed only when run again: ${flaky[*]}"
((${#broken[@]} == 0)) || echo "Not passing: ${broken[*]}"
# A program that did not finish counts as one failed case at least.
for program in "${broken[@]}"; do
    result=$(ls "$work"/lane*/results/"$program.txt.exit" | head -1)
    result=${result%.exit}
    grep -aq '^Totals:' "$result" 2>/dev/null || failed=$((failed + 1))
done
echo "$passed passed, $failed failed, $skipped skipped"
((failed == 0 && ${#broken[@]} == 0))
