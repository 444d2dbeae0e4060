#!/usr/bin/env bash
# Configures and builds one flavour of the project.
# Usage: scripts/build.sh native|asan|fuzz|win32|win64
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
flavour=${1:?usage: build.sh native|asan|fuzz|win32|win64}
case "$flavour" in
    native) args=() ;;
    asan) args=(-DTAVRO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug) ;;
    fuzz) args=(-DTAVRO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang
                -DCMAKE_CXX_COMPILER=clang++) ;;
    win32) args=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release) ;;
    win64) args=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release) ;;
    *) echo "unknown flavour $flavour" >&2; exit 2 ;;
esac
cmake -S "$root" -B "$root/build/$flavour" -G Ninja "${args[@]}" >/dev/null
cmake --build "$root/build/$flavour" -j "$jobs"
