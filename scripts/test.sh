#!/usr/bin/env bash
# Installs what is missing, then runs every test tier: the native tests, the same tests with
# AddressSanitizer and UBSan, a short run of the fuzz targets, the end-to-end tests of the real
# 32- and 64-bit DLLs under Wine (each with and without D3DX, and the 32-bit one once more under
# an English locale), and the release packages with their demo.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh || exit 1

failed_tiers=()
total_passed=0
total_failed=0

# Adds the counts of a tier's closing line ("N passed, N failed" or ctest's summary).
count() {
    local log=$1 p f
    if line=$(grep -E '^[0-9]+ passed, [0-9]+ failed' "$log" | tail -1) && [ -n "$line" ]; then
        p=${line%% passed*}
        f=${line#*passed, }; f=${f%% failed*}
    elif line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1) && [ -n "$line" ]; then
        f=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/')
        p=$(( $(echo "$line" | sed -E 's/.*out of ([0-9]+).*/\1/') - f ))
    else
        return
    fi
    total_passed=$((total_passed + p))
    total_failed=$((total_failed + f))
}

tier() {
    local name=$1
    shift
    echo "=== $name"
    local log
    log=$(mktemp)
    "$@" 2>&1 | tee "$log"
    local status=${PIPESTATUS[0]}
    count "$log"
    rm -f "$log"
    if [ "$status" -ne 0 ]; then
        failed_tiers+=("$name")
        echo "=== $name FAILED"
    fi
}

tier "build native" bash scripts/build.sh native
tier "native tests" ctest --test-dir build/native --output-on-failure -j "$(nproc)"
tier "build sanitized" bash scripts/build.sh asan
tier "sanitized tests" env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/asan --output-on-failure -j "$(nproc)"
# The fuzz targets, about 20 seconds each (scripts/fuzz.sh long is the long run).
tier "fuzz (short)" bash scripts/fuzz.sh short
tier "build win32" bash scripts/build.sh win32
tier "layers" bash scripts/check-layers.sh
tier "build win64" bash scripts/build.sh win64
tier "dll imports" bash scripts/check-imports.sh build/win32/bin/tavro.dll build/win64/bin/tavro.dll
# Every end-to-end test runs against both DLLs, with D3DX and without it, as on a Windows that
# lacks the DirectX runtime; the frames they read back must agree across all four runs.
for arch in win32 win64; do
    tier "end-to-end tests ($arch)" bash scripts/e2e.sh "build/$arch" --frames frames/d3dx
    tier "end-to-end tests ($arch, no D3DX)" \
        bash scripts/e2e.sh "build/$arch" --no-d3dx --frames frames/no-d3dx
    tier "frames agree ($arch, with and without D3DX)" \
        bash scripts/compare-frames.sh "build/$arch/bin/frames/d3dx" "build/$arch/bin/frames/no-d3dx"
done
# Once, the 32-bit DLL under an English locale: Shift-JIS text with the text code page chosen on
# a system whose own code page is not 932.
tier "end-to-end tests (win32, English locale)" bash scripts/e2e.sh build/win32 --english
# Across the two architectures a blended pixel may round one level apart (the rasteriser's own
# 32- and 64-bit builds); anything more is a difference.
tier "frames agree (win32 and win64)" \
    bash scripts/compare-frames.sh --tolerance 1 build/win32/bin/frames/d3dx build/win64/bin/frames/d3dx
tier "release packages" bash scripts/package.sh
tier "release packages unpacked, demo run without D3DX" bash scripts/test-package.sh

echo
if [ ${#failed_tiers[@]} -ne 0 ]; then
    echo "failed: ${failed_tiers[*]}"
    echo "total: $total_passed passed, $((total_failed > 0 ? total_failed : 1)) failed"
    exit 1
fi
echo "total: $total_passed passed, $total_failed failed"
