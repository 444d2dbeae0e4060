#!/usr/bin/env bash
# Runs the d3d9 proxy's own test (tools/d3d9proxy/proxy_test.c) under Wine on an own Xvfb
# display: it drives a device through the build's d3d9proxy/d3d9.dll and checks the proxy's log.
# Prints its "N passed, N failed" line. Usage: scripts/proxy-test.sh [BUILD_DIR]
#   (default build/win32; build it first: scripts/build.sh win32 or win64)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$(cd "$here/.." && pwd)/build/win32}
build=$(cd "$build" && pwd)
dir=$build/d3d9proxy
if [ ! -f "$dir/d3d9.dll" ] || [ ! -f "$dir/d3d9proxy_test.exe" ]; then
    echo "no d3d9 proxy or its test in $dir: build $build first"
    echo "0 passed, 1 failed"
    exit 1
fi
if x86_64-w64-mingw32-objdump -f "$dir/d3d9.dll" 2>/dev/null | grep -q 'x86-64'; then
    export TAVRO_WINE_ARCH=win64
else
    export TAVRO_WINE_ARCH=win32
fi
source "$here/wine-env.sh"
echo "d3d9 proxy: $TAVRO_WINE_ARCH"
trap wine_env_stop EXIT
wine_env_start 1024x768
cd "$dir"
set +e
run_wine 300 d3d9proxy_test.exe | tr -d '\r'
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ] && [ "$status" -ne 1 ]; then
    echo "the test stopped without a result (status $status)"
    echo "0 passed, 1 failed"
fi
exit "$status"
