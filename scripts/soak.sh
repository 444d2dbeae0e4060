#!/usr/bin/env bash
# The long soak under Wine with the d3d9 proxy (not part of the test command): the end-to-end
# host's soak test with FRAMES frames (default 100,000) against the 32-bit DLL (or the 64-bit one,
# given build/win64). It prints the figures:
# live textures and device objects after the warm-up and at the end, the device losses
# survived, the process memory after the warm-up and at the end (and every sample with
# --samples), and the time per frame over the first and the last thousand frames.
# Usage: scripts/soak.sh [BUILD_DIR] [FRAMES] [--samples]
#   (default build/win32, 100000 frames; build it first: scripts/build.sh win32, which makes the
#   proxy too)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$here/.." && pwd)/build/win32
frames=100000
for arg in "$@"; do
    case "$arg" in
        --samples) export TAVRO_SOAK_MEMORY=1 ;;
        *[!0-9]*) build=$(cd "$arg" && pwd) ;;
        *) frames=$arg ;;
    esac
done
bin=$build/bin
[ -f "$bin/tavro.dll" ] && [ -f "$bin/tavro_e2e.exe" ] && [ -f "$build/d3d9proxy/d3d9.dll" ] ||
    { echo "build $build first (the DLL, the host and the d3d9 proxy)" >&2; exit 1; }
if x86_64-w64-mingw32-objdump -f "$bin/tavro.dll" 2>/dev/null | grep -q 'x86-64'; then
    export TAVRO_WINE_ARCH=win64
else
    export TAVRO_WINE_ARCH=win32
fi
source "$here/wine-env.sh"
trap wine_env_stop EXIT
wine_env_start 1024x768
cd "$bin"
# A frame takes a few milliseconds under Wine; the limit leaves room for a slow machine.
limit=$((600 + frames / 20))
export TAVRO_SOAK_FRAMES=$frames
start=$(date +%s)
set +e
run_wine "$limit" tavro_e2e.exe --dll tavro.dll --only ASoakWithMessages | tr -d '\r'
status=${PIPESTATUS[0]}
set -e
echo "soak: $frames frames in $(( $(date +%s) - start )) s, exit $status"
exit "$status"
