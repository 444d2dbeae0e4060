#!/usr/bin/env bash
# Installs what is missing, builds the DLL and the demo, and runs the demo under Wine on an own
# virtual display, and saves a screenshot to build/demo.png. Usage: scripts/demo.sh [SECONDS]
# (default 8)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-8}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" win32
source "$root/scripts/wine-env.sh"
trap wine_env_stop EXIT
wine_env_start 1024x768
cd "$root/build/win32/bin"
run_wine $((seconds + 60)) tavro_demo.exe --seconds "$seconds" --screenshot demo.png
if [ -f demo.png ]; then
    mv -f demo.png "$root/build/demo.png"
    echo "screenshot: build/demo.png"
fi
