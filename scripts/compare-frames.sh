#!/usr/bin/env bash
# Compares the frames two end-to-end runs read back (scripts/e2e.sh --frames): every frame must
# exist in both and be the same pixel for pixel, or, with --tolerance N, no byte of it may differ
# by more than N (the 32- and 64-bit Wine stacks draw through different builds of the software
# rasteriser, which round some blended pixels one level apart). Prints one "N passed, N failed"
# line, a frame a check. Usage: scripts/compare-frames.sh [--tolerance N] DIR_A DIR_B
set -euo pipefail
tolerance=0
if [ "${1:-}" = "--tolerance" ]; then
    tolerance=${2:?usage: compare-frames.sh [--tolerance N] DIR_A DIR_B}
    shift 2
fi
a=${1:?usage: compare-frames.sh [--tolerance N] DIR_A DIR_B}
b=${2:?usage: compare-frames.sh [--tolerance N] DIR_A DIR_B}

# True when the two files have the same size and no byte differs by more than the tolerance.
# cmp -l lists each differing byte as: offset, byte of A, byte of B (both in octal).
close_enough() {
    [ "$(stat -c %s "$1")" = "$(stat -c %s "$2")" ] || return 1
    # cmp exits 1 when the files differ: that is what is being weighed here, not a failure.
    { cmp -l "$1" "$2" || true; } | awk -v t="$tolerance" '
        function dec(s,   n, i) { n = 0; for (i = 1; i <= length(s); i++) n = n * 8 + substr(s, i, 1); return n }
        { d = dec($2) - dec($3); if (d < 0) d = -d; if (d > t) bad = 1 }
        END { exit bad }'
}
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
    elif [ "$tolerance" -gt 0 ] && close_enough "$a/$name" "$b/$name"; then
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
