#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless: the Linux suite; then the
# Windows build with its test programs under Wine, the zip and the installer with their check,
# and a person's journey through the packaged program under Wine. All run; any failing fails
# the script. Each step's time and closing line are printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
times=()
summaries=()
log=$(mktemp)
trap 'rm -f "$log"' EXIT
step() {
    local name=$1 started=$SECONDS code=0
    shift
    echo "=== $name"
    "$@" 2>&1 | tee "$log" || code=$?
    # The step's own closing line, repeated at the end.
    summary=$(grep -E '(tests passed|[0-9]+ passed, [0-9]+ failed)' "$log" | tail -1 || true)
    [[ -z $summary ]] || summaries+=("$(printf '%-24s %s' "$name:" "$summary")")
    times+=("$(printf '%-24s %4d s%s' "$name" $((SECONDS - started)) "$( ((code == 0)) || echo "  FAILED ($code)")")")
    ((code == 0)) || status=1
    return $code
}

step "install" ./scripts/install-deps.sh
step "linux build" ./scripts/build.sh
step "linux tests" sh -c 'cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 600' || true
if step "windows build" ./scripts/windows-build.sh; then
    step "windows tests (wine)" ./scripts/windows-test.sh || true
    if step "windows packages" ./scripts/package-windows.sh; then
        step "windows package check" ./scripts/windows-package-check.sh || true
    fi
    step "windows journey" ./scripts/windows-journey.sh || true
fi

echo "=== time per step"
printf '%s\n' "${times[@]}"
echo "=== results"
printf '%s\n' "${summaries[@]}"
exit $status
