#!/usr/bin/env bash
# Compares the frames two end-to-end runs read back (scripts/e2e.sh --frames): every frame must
# exist in both and be the same pixel for pixel. Prints one "N passed, N failed" line, a frame a
# check. Usage: scripts/compare-frames.sh DIR_A DIR_B
set -euo pipefail
a=${1:?usage: compare-frames.sh DIR_A DIR_B}
b=${2:?usage: compare-frames.sh DIR_A DIR_B}
passed=0
failed=0
mapfile -t names < <( (cd "$a" && ls) ; (cd "$b" && ls) )
mapfile -t names < <(printf '%s\n' "${names[@]}" | sort -u)
for name in "${names[@]}"; do
    [ -n "$name" ] || continue
    if [ ! -f "$a/$name" ] || [ ! -f "$b/$name" ]; then
        echo "only in one run: $name"
        failed=$((failed + 1))
    elif cmp -s "$a/$name" "$b/$name"; then
        passed=$((passed + 1))
    else
        echo "frames differ: $name"
        failed=$((failed + 1))
    fi
done
if [ $((passed + failed)) -eq 0 ]; then
    echo "no frames to compare"
    failed=1
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
