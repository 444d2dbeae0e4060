#!/usr/bin/env bash
# Runs the end-to-end host against the real tavro.dll under Wine on an own Xvfb display, once
# per display size the tests need (the display's size is its only mode), and prints one
# "N passed, N failed" line for all of them. A 64-bit build runs under 64-bit Wine. The tests
# that count what the device receives run children under the build's d3d9 proxy
# (BUILD_DIR/d3d9proxy/d3d9.dll, from tools/d3d9proxy). Runs side by side need Wine prefixes of
# their own: TAVRO_WINE_PREFIX_NAME (scripts/wine-env.sh).
# Usage: scripts/e2e.sh [BUILD_DIR] [--only NAME] [--no-d3dx] [--frames DIR]
#   (default build/win32; build it first)
#   --no-d3dx    d3dx9_43.dll cannot be loaded, as on a Windows without the DirectX runtime
#   --english    the programs run under an English locale (ANSI code page 1252): only the tests
#                that need a system code page other than 932 run
#   --frames DIR every frame the tests read back is also written to DIR (under BUILD_DIR/bin),
#                for scripts/compare-frames.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$here/.." && pwd)/build/win32
extra=()
d3dx=present
frames=""
while [ $# -gt 0 ]; do
    case "$1" in
        --only) extra+=(--only "$2"); shift 2 ;;
        --frames) frames=$2; extra+=(--frames "$2"); shift 2 ;;
        --no-d3dx) d3dx=absent; shift ;;
        --english) export TAVRO_WINE_LANG=C.UTF-8; shift ;;
        *) build=$(cd "$1" && pwd); shift ;;
    esac
done
bin=$build/bin
[ -f "$bin/tavro.dll" ] && [ -f "$bin/tavro_e2e.exe" ] || { echo "build $bin first" >&2; exit 1; }
[ -z "$frames" ] || rm -rf "${bin:?}/$frames"
if x86_64-w64-mingw32-objdump -f "$bin/tavro.dll" 2>/dev/null | grep -q 'x86-64'; then
    export TAVRO_WINE_ARCH=win64
else
    export TAVRO_WINE_ARCH=win32
fi
[ "$d3dx" = present ] || export TAVRO_NO_D3DX=1
source "$here/wine-env.sh"
extra+=(--d3dx "$d3dx")
echo "tavro.dll: $TAVRO_WINE_ARCH, D3DX $d3dx, locale ${TAVRO_WINE_LANG:-ja_JP.UTF-8}"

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
if [ $((passed + failed)) -eq 0 ]; then
    echo "no test ran"
    failed=1
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
