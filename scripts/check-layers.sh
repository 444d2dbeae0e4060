#!/usr/bin/env bash
# Fails when an #include runs against the layering: exports -> lists -> edit -> controls -> text
# -> draw -> platform, each layer including only itself and those below it (lists may use edit for
# the editable combo, never the reverse; the platform's adapters and fakes use only the
# platform). include/ is the public header, which only the exports take in. Tests, benchmarks, the
# end-to-end host and the demo stand outside the layers.
# Usage: scripts/check-layers.sh [ROOT]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

layers=(platform draw text controls edit lists exports)
rank() {
    local i
    for i in "${!layers[@]}"; do
        if [ "${layers[$i]}" = "$1" ]; then echo "$i"; return; fi
    done
    echo -1
}

status=0
for layer in "${layers[@]}"; do
    [ -d "$layer" ] || continue
    own=$(rank "$layer")
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        target=$(sed -E 's/.*#[[:space:]]*include[[:space:]]*"([^"/]+)\/.*/\1/' <<<"$rest")
        if [ "$target" = "include" ]; then
            [ "$layer" = "exports" ] && continue
            echo "$file:$line: only exports/ takes in the public header" >&2
            status=1
            continue
        fi
        other=$(rank "$target")
        if [ "$other" -lt 0 ] || [ "$other" -gt "$own" ]; then
            echo "$file:$line: $layer/ must not include $target/" >&2
            status=1
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "$layer" \
        --include='*.h' --include='*.cpp' || true)
done
[ "$status" -eq 0 ] && echo "layers: every include runs downward"
exit "$status"
