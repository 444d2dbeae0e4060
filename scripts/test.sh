#!/usr/bin/env bash
# Installs what is missing, then runs every test tier: the native tests, the same tests with
# AddressSanitizer and UBSan, and the end-to-end tests of the real DLL under Wine.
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
tier "build win32" bash scripts/build.sh win32
tier "layers" bash scripts/check-layers.sh
tier "dll imports" bash scripts/check-imports.sh build/win32/bin/tavro.dll
tier "end-to-end tests" bash scripts/e2e.sh build/win32

echo
if [ ${#failed_tiers[@]} -ne 0 ]; then
    echo "failed: ${failed_tiers[*]}"
    echo "total: $total_passed passed, $((total_failed > 0 ? total_failed : 1)) failed"
    exit 1
fi
echo "total: $total_passed passed, $total_failed failed"
