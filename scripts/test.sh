#!/usr/bin/env bash
# Installs what is missing, then runs every test tier: the native tests, the same tests with
# AddressSanitizer and UBSan, a short run of the fuzz targets, the d3d9 proxy's own test and the
# end-to-end tests of the real 32- and 64-bit DLLs under Wine (each with and without D3DX, and
# the 32-bit one once more under an English locale), and the release packages with their demo.
#
# Tiers run side by side as far as what they need allows, and each tier's output is printed
# whole, in the fixed order below, once it and every tier before it have ended. The builds take
# all cores; the Windows builds, Wine prefixes and Windows programs run first in line, the native
# builds and tests and the fuzz run behind them (idle priority), so the timed end-to-end tests
# are not starved on a small machine. The Wine runs go in lanes, each with its own Xvfb display
# and Wine prefix (build/wine/NAME-ARCH); one lane per three cores runs at a time, at least one.
# Logs: build/test-logs/. The last line reads "total: N passed, N failed".
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh || exit 1
# Each lane chooses its own prefix and display.
unset WINEPREFIX DISPLAY

logs=$root/build/test-logs
rm -rf "$logs"
mkdir -p "$logs"
# Frames an earlier run left must not stand in for this run's.
rm -rf build/win32/bin/frames build/win64/bin/frames
cores=$(nproc 2>/dev/null || echo 2)
lanes_at_once=$((cores / 3 > 0 ? cores / 3 : 1))
began=$(date +%s)

# ---- running

declare -A title=()
order=()

# tier ID TITLE: a tier of the report, in the order of these calls.
tier() {
    title[$1]=$2
    order+=("$1")
}

# step ID [NEEDS...] -- COMMAND...: runs COMMAND once every tier it needs has passed (~ID: has
# ended, passed or not), its output in build/test-logs/ID.log and its exit status in ID.status
# (written last), its seconds in ID.time.
step() {
    local id=$1 need
    shift
    local needs=()
    while [ "$1" != -- ]; do
        needs+=("$1")
        shift
    done
    shift
    for need in "${needs[@]}"; do
        local ended=0
        [ "${need#\~}" = "$need" ] || { ended=1; need=${need#\~}; }
        until [ -e "$logs/$need.status" ]; do sleep 0.5; done
        if [ "$ended" = 0 ] && [ "$(cat "$logs/$need.status")" != 0 ]; then
            echo "not run: ${title[$need]:-$need} failed" >"$logs/$id.log"
            echo 1 >"$logs/$id.status"
            return
        fi
    done
    local t0
    t0=$(date +%s)
    "$@" >"$logs/$id.log" 2>&1 </dev/null
    local status=$?
    echo $(($(date +%s) - t0)) >"$logs/$id.time"
    echo "$status" >"$logs/$id.status.new"
    mv "$logs/$id.status.new" "$logs/$id.status"
}

# job ID [NEEDS...] -- COMMAND...: a step in the background.
job() {
    step "$@" &
}

# Behind the timed work: on a small machine these take only the time it leaves (the idle
# scheduling class where there is one).
behind() {
    if chrt -i 0 true 2>/dev/null; then
        chrt -i 0 nice -n 19 "$@"
    else
        nice -n 19 "$@"
    fi
}

# lane N ARCH NAME STEP...: a lane of Wine runs, each STEP a "ID NEEDS... -- COMMAND..." string
# run in turn with the prefix build/wine/NAME-ARCH. Lane N starts once fewer than lanes_at_once
# of lanes 1..N-1 are still running.
lane() {
    local n=$1 arch=$2 name=$3 j busy
    shift 3
    (
        while :; do
            busy=0
            for ((j = 1; j < n; j++)); do [ -e "$logs/lane-$j.done" ] || busy=$((busy + 1)); done
            [ "$busy" -lt "$lanes_at_once" ] && break
            sleep 1
        done
        export TAVRO_WINE_PREFIX_NAME=$name
        # The prefix first, while the builds may still run: a failure shows in the lane's tiers.
        TAVRO_WINE_ARCH=$arch bash -c 'source scripts/wine-env.sh && wine_env_prefix' \
            >"$logs/lane-$n.prefix.log" 2>&1 </dev/null
        local s
        for s in "$@"; do
            eval "step $s"
        done
        touch "$logs/lane-$n.done"
    ) &
}

# ---- reporting

failed_tiers=()
total_passed=0
total_failed=0

# Adds the counts of a tier's closing line ("N passed, N failed" or ctest's summary).
count() {
    local log=$1 p f line
    if line=$(grep -E '^[0-9]+ passed, [0-9]+ failed' "$log" | tail -1) && [ -n "$line" ]; then
        p=${line%% passed*}
        f=${line#*passed, }
        f=${f%% failed*}
    elif line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1) &&
        [ -n "$line" ]; then
        f=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/')
        p=$(($(echo "$line" | sed -E 's/.*out of ([0-9]+).*/\1/') - f))
    else
        return
    fi
    total_passed=$((total_passed + p))
    total_failed=$((total_failed + f))
}

report() {
    local id=$1
    until [ -e "$logs/$id.status" ]; do sleep 0.5; done
    local seconds=""
    [ ! -e "$logs/$id.time" ] || seconds=" ($(cat "$logs/$id.time") s)"
    echo "=== ${title[$id]}$seconds"
    cat "$logs/$id.log"
    count "$logs/$id.log"
    if [ "$(cat "$logs/$id.status")" != 0 ]; then
        failed_tiers+=("${title[$id]}")
        echo "=== ${title[$id]} FAILED"
    fi
}

# ---- the tiers, in the order they are reported

tier native "build native"
tier native_tests "native tests"
tier asan "build sanitized"
tier asan_tests "sanitized tests"
tier fuzz_build "build fuzz"
# The fuzz targets, about 20 seconds each (scripts/fuzz.sh long is the long run).
tier fuzz "fuzz (short)"
tier win32 "build win32"
tier layers "layers"
tier win64 "build win64"
tier imports "dll imports"
tier proxy32 "d3d9 proxy (win32)"
tier proxy64 "d3d9 proxy (win64)"
# Every end-to-end test runs against both DLLs, with D3DX and without it, as on a Windows that
# lacks the DirectX runtime; the frames they read back must agree across all four runs.
tier e2e32 "end-to-end tests (win32)"
tier e2e32_nodx "end-to-end tests (win32, no D3DX)"
tier frames32 "frames agree (win32, with and without D3DX)"
tier e2e64 "end-to-end tests (win64)"
tier e2e64_nodx "end-to-end tests (win64, no D3DX)"
tier frames64 "frames agree (win64, with and without D3DX)"
# Once, the 32-bit DLL under an English locale: Shift-JIS text with the text code page chosen on
# a system whose own code page is not 932.
tier english "end-to-end tests (win32, English locale)"
# Across the two architectures a blended pixel may round one level apart (the rasteriser's own
# 32- and 64-bit builds); anything more is a difference.
tier frames3264 "frames agree (win32 and win64)"
tier package "release packages"
tier package32 "release packages unpacked, demo run without D3DX (win32)"
tier package64 "release packages unpacked, demo run without D3DX (win64)"

# ---- what runs when

job win32 -- bash scripts/build.sh win32
job win64 -- bash scripts/build.sh win64
job layers -- bash scripts/check-layers.sh
# The native builds one after another: together they would hold every core at once.
(
    step native -- behind bash scripts/build.sh native
    step asan -- behind bash scripts/build.sh asan
    step fuzz_build -- behind bash scripts/build.sh fuzz
) &
job native_tests native -- behind ctest --test-dir build/native --output-on-failure -j "$cores"
job asan_tests asan -- behind env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/asan --output-on-failure -j "$cores"
job fuzz fuzz_build -- behind bash scripts/fuzz.sh short
job imports win32 win64 -- \
    bash scripts/check-imports.sh build/win32/bin/tavro.dll build/win64/bin/tavro.dll
job package win32 win64 -- bash scripts/package.sh

lane 1 win32 a \
    "proxy32 win32 -- bash scripts/proxy-test.sh build/win32" \
    "e2e32 win32 -- bash scripts/e2e.sh build/win32 --frames frames/d3dx"
lane 2 win64 a \
    "proxy64 win64 -- bash scripts/proxy-test.sh build/win64" \
    "e2e64 win64 -- bash scripts/e2e.sh build/win64 --frames frames/d3dx"
lane 3 win32 b \
    "e2e32_nodx win32 -- bash scripts/e2e.sh build/win32 --no-d3dx --frames frames/no-d3dx"
lane 4 win64 b \
    "e2e64_nodx win64 -- bash scripts/e2e.sh build/win64 --no-d3dx --frames frames/no-d3dx" \
    "package64 package -- bash scripts/test-package.sh win64"
lane 5 win32 c \
    "english win32 -- bash scripts/e2e.sh build/win32 --english" \
    "package32 package -- bash scripts/test-package.sh win32"

job frames32 ~e2e32 ~e2e32_nodx -- \
    bash scripts/compare-frames.sh build/win32/bin/frames/d3dx build/win32/bin/frames/no-d3dx
job frames64 ~e2e64 ~e2e64_nodx -- \
    bash scripts/compare-frames.sh build/win64/bin/frames/d3dx build/win64/bin/frames/no-d3dx
job frames3264 ~e2e32 ~e2e64 -- bash scripts/compare-frames.sh --tolerance 1 \
    build/win32/bin/frames/d3dx build/win64/bin/frames/d3dx

echo "$cores cores: $lanes_at_once end-to-end lane(s) at a time; logs in build/test-logs/"
for id in "${order[@]}"; do
    report "$id"
done
wait

echo
elapsed=$(($(date +%s) - began))
echo "time: $((elapsed / 60)) min $((elapsed % 60)) s on $cores cores"
if [ ${#failed_tiers[@]} -ne 0 ]; then
    echo "failed: ${failed_tiers[*]}"
    echo "total: $total_passed passed, $((total_failed > 0 ? total_failed : 1)) failed"
    exit 1
fi
echo "total: $total_passed passed, $total_failed failed"
