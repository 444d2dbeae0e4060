#!/usr/bin/env bash
# Runs the end-to-end host against the real tavro.dll under Wine on an own Xvfb display, once
# per display size the tests need (the display's size is its only mode), and prints one
# "N passed, N failed" line for all of them.
# Usage: scripts/e2e.sh [BUILD_DIR] [--only NAME]   (default build/win32; build it first)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
build=$TAVRO_ROOT/build/win32
extra=()
while [ $# -gt 0 ]; do
    case "$1" in
        --only) extra+=(--only "$2"); shift 2 ;;
        *) build=$1; shift ;;
    esac
done
bin=$build/bin
[ -f "$bin/tavro.dll" ] && [ -f "$bin/tavro_e2e.exe" ] || { echo "build $bin first" >&2; exit 1; }

# The draw-call checks run a child under d3d9spy, built into our own build folder (its sources
# may sit on a read-only share).
spy_src=${SPY_SRC:-$TAVRO_ROOT/../shared/tools/d3d9spy}
if [ -f "$spy_src/Makefile" ]; then
    make -s -C "$spy_src" B="$TAVRO_ROOT/build/d3d9spy" >/dev/null || echo "d3d9spy did not build" >&2
fi

trap wine_env_stop EXIT
wine_env_start 1024x768
cd "$bin"
mapfile -t screens < <(run_wine 120 tavro_e2e.exe --list-screens | tr -d '\r')
passed=0
failed=0
for screen in "${screens[@]}"; do
    [ -n "$screen" ] || continue
    echo "--- display $screen"
    wine_env_display_start "$screen"
    log=$(mktemp)
    set +e
    run_wine 600 tavro_e2e.exe --dll tavro.dll --screen "$screen" "${extra[@]}" | tr -d '\r' | tee "$log"
    status=${PIPESTATUS[0]}
    set -e
    line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$log" | tail -1 || true)
    rm -f "$log"
    if [ -z "$line" ]; then
        echo "the host stopped without a result (status $status)"
        failed=$((failed + 1))
        continue
    fi
    p=${line%% passed*}
    f=${line#*passed, }
    f=${f%% failed*}
    passed=$((passed + p))
    failed=$((failed + f))
    if [ "$status" -ne 0 ] && [ "$f" -eq 0 ]; then failed=$((failed + 1)); fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
