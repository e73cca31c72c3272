#!/usr/bin/env bash
# Builds the libFuzzer targets in fuzz/ with clang (address and undefined-behaviour sanitizers)
# and runs each for a while, starting from its seeds in fuzz/corpus/<target>/.
#
#   scripts/fuzz.sh [--build-only | --run-only] [seconds] [target...]
#
# seconds defaults to 60 per target; no target names run them all. What a run adds to the corpus
# goes to build-fuzz/corpus/, inputs that failed to build-fuzz/findings/<target>/. Prints one
# line per target (executions, corpus size, findings) and exits 1 when anything was found.
# Not part of the normal build or CI.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=all
case "${1:-}" in
--build-only) mode=build; shift ;;
--run-only) mode=run; shift ;;
esac
seconds=60
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi

build=build-fuzz
packages=(clang libclang-rt-14-dev cmake ninja-build qt6-base-dev qt6-declarative-dev)

install_missing() {
    local missing=()
    for package in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
            missing+=("$package")
    done
    ((${#missing[@]} == 0)) && return
    if [[ $(id -u) -ne 0 ]]; then
        echo "Missing packages (install them as root): ${missing[*]}" >&2
        exit 2
    fi
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
}

if [[ $mode != run ]]; then
    install_missing
    if [[ ! -f $build/build.ninja ]]; then
        cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    cmake --build "$build" -j2
    [[ $mode == build ]] && exit 0
fi

targets=("$@")
if ((${#targets[@]} == 0)); then
    for source in fuzz/fuzz_*.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi

# Leak checks stay on: Qt's caches live in globals, which LeakSanitizer counts as reachable.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

status=0
summary=()
for target in "${targets[@]}"; do
    binary=$build/$target
    [[ -x $binary ]] || { echo "$target is not built: run $0 --build-only" >&2; exit 2; }
    corpus=$build/corpus/$target
    findings=$build/findings/$target
    mkdir -p "$corpus" "$findings"
    log=$build/$target.log
    # Findings of earlier runs stay for replaying; only this run's are counted.
    started=$build/.$target.started
    touch "$started"
    echo "== $target: ${seconds}s"
    # -fork would survive a finding and keep going; one process is enough for parsers this
    # small, and the first finding is what needs mending.
    "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$target" >"$log" 2>&1 || true
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    # libFuzzer's own count of the inputs it keeps (seeds included), from its last status line.
    size=$(grep -o 'corp: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    found=$(find "$findings" -type f -newer "$started" | wc -l)
    summary+=("$(printf '%-20s runs %10s  corpus %5s  findings %s' "$target" "${runs:-?}" "${size:-?}" "$found")")
    if ((found > 0)); then
        status=1
        grep -E "ERROR|runtime error|broken promise|SUMMARY" "$log" | head -5 || true
    fi
done
printf '%s\n' "${summary[@]}"
exit $status
