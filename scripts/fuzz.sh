#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan and UBSan over the fake platform) and runs each.
#   scripts/fuzz.sh short   about 20 seconds per target, as many at once as there are cores
#                           (the test command's tier)
#   scripts/fuzz.sh long    at least 10 million executions per target, spread over the cores
#                           (FUZZ_JOBS of them, all by default; not part of the test command)
# Each target's corpus grows in build/fuzz/corpus/NAME (never committed); a finding is written
# to build/fuzz/findings/ and fails the run. The last line reads "N passed, N failed" over the
# targets, with the executions of each on the lines above.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-short}
targets=(${FUZZ_TARGETS:-message_stream_fuzz edit_ops_fuzz strings_fuzz images_fuzz fonts_fuzz layout_fuzz})
bash "$root/scripts/build.sh" fuzz || exit 1
bin="$root/build/fuzz/fuzz"
out="$root/build/fuzz"
mkdir -p "$out/findings"
for t in "${targets[@]}"; do rm -f "$out/$t.result"; done
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}
# The image target starts from a few valid files of the formats the library reads itself.
python3 "$root/fuzz/image_seeds.py" "$out/seeds/images_fuzz"
# The font target from the tests' font.
mkdir -p "$out/seeds/fonts_fuzz"
python3 "$root/tools/make_test_font.py" "$out/seeds/fonts_fuzz/tavro_test.ttf"
# run_target NAME: one target's run, its log in build/fuzz/NAME.log, then "STATUS RUNS" in
# build/fuzz/NAME.result.
run_target() {
    local t=$1 corpus="$out/corpus/$1" log="$out/$1.log" status runs
    mkdir -p "$corpus"
    local seeds=()
    [ ! -d "$out/seeds/$t" ] || seeds=("$out/seeds/$t")
    case "$mode" in
        short)
            "$bin/$t" -max_total_time=20 -max_len=4096 -print_final_stats=1 \
                -artifact_prefix="$out/findings/$t-" "$corpus" "${seeds[@]}" >"$log" 2>&1
            status=$?
            runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{s += $2} END {print s + 0}')
            ;;
        long)
            rm -f "$out"/fuzz-*.log
            # One worker per core, each with its share of the ten million.
            (cd "$out" && "$bin/$t" -jobs="$jobs" -workers="$jobs" -runs=$((10000000 / jobs + 1)) \
                -max_len=4096 -print_final_stats=1 -artifact_prefix="$out/findings/$t-" \
                "$corpus" "${seeds[@]}" >"$log" 2>&1)
            status=$?
            runs=$(cat "$out"/fuzz-*.log 2>/dev/null | grep -E '^stat::number_of_executed_units' |
                awk '{s += $2} END {print s + 0}')
            cat "$out"/fuzz-*.log >>"$log" 2>/dev/null
            if grep -qE '^==[0-9]+==ERROR|check failed|deadly signal' "$log"; then status=1; fi
            ;;
    esac
    echo "$status $runs" >"$out/$t.result"
}

case "$mode" in
    short)
        # One core a target: as many side by side as there are cores.
        running=0
        for t in "${targets[@]}"; do
            run_target "$t" &
            running=$((running + 1))
            if [ "$running" -ge "$jobs" ]; then
                wait -n
                running=$((running - 1))
            fi
        done
        wait
        ;;
    long)
        for t in "${targets[@]}"; do run_target "$t"; done
        ;;
    *)
        echo "usage: fuzz.sh short|long" >&2
        exit 2
        ;;
esac

passed=0
failed=0
for t in "${targets[@]}"; do
    read -r status runs <"$out/$t.result" || { status=1; runs=0; }
    if [ "$status" -eq 0 ]; then
        passed=$((passed + 1))
        echo "ok     $t: $runs executions, no finding"
    else
        failed=$((failed + 1))
        echo "FAIL   $t: $runs executions; see $out/$t.log and $out/findings/"
        grep -E 'ERROR|check failed|SUMMARY' "$out/$t.log" | head -5
    fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
