#!/usr/bin/env bash
# Runs the end-to-end host against the real tavro.dll under Wine on an own Xvfb display.
# Usage: scripts/e2e.sh [BUILD_DIR]   (default build/win32; the DLL and host must be built)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
bin=${1:-$TAVRO_ROOT/build/win32}/bin
[ -f "$bin/tavro.dll" ] && [ -f "$bin/tavro_e2e.exe" ] || { echo "build $bin first" >&2; exit 1; }

trap wine_env_stop EXIT
wine_env_start 1024x768
cd "$bin"
set +e
run_wine 600 tavro_e2e.exe --dll tavro.dll
status=$?
set -e
exit $status
