#!/usr/bin/env bash
# The Wine-side text benchmark: tavro.dll beside ID3DXFont in one process (bench/wine), with
# the d3d9 proxy (tools/d3d9proxy) counting the draw calls of every frame; once on all CPUs and
# once on two
# (taskset -c 0,1). Not part of the test command: the figures go in docs/performance.md.
# Usage: scripts/bench-text.sh [BUILD_DIR] [host arguments...]   (default build/win32; build it
# first). Host arguments: --rounds N --frames N --case lines20|lines100|novel|one.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
build=$TAVRO_ROOT/build/win32
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build=$1; shift; fi
bin=$build/bin
proxy=$build/d3d9proxy/d3d9.dll
[ -f "$bin/tavro.dll" ] && [ -f "$bin/tavro_text_peer_bench.exe" ] && [ -f "$proxy" ] ||
    { echo "build $build first (scripts/build.sh win32)" >&2; exit 1; }

# A staging folder, so the proxy d3d9.dll never sits beside the other Windows programs.
stage=$TAVRO_ROOT/build/bench-text
rm -rf "$stage"
mkdir -p "$stage"
cp "$bin/tavro.dll" "$bin/tavro_text_peer_bench.exe" "$proxy" "$stage/"

trap wine_env_stop EXIT
wine_env_start 1024x768
cd "$stage"
for cpus in all 0,1; do
    out=$stage/proxy-${cpus/,/-}
    mkdir -p "$out"
    echo "=== CPUs: $cpus"
    # A fresh wineserver, started by the run itself, so it shares the run's CPUs.
    wineserver -k >/dev/null 2>&1 || true
    pin=()
    [ "$cpus" = all ] || pin=(taskset -c "$cpus")
    "${pin[@]}" timeout 3600 env LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 \
        D3D9PROXY_LOG="Z:$out/d3d9proxy.log" WINEDLLOVERRIDES="$WINEDLLOVERRIDES;d3d9=n,b" \
        wine tavro_text_peer_bench.exe "$@" | tr -d '\r'
    wineserver -w >/dev/null 2>&1 || true
    grep -E '^(SYSTEM|END)' "$out/d3d9proxy.log" || true
done
