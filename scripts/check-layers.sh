#!/usr/bin/env bash
# Fails when an #include runs against the layering: exports -> lists -> edit -> controls -> text
# -> draw -> platform, each layer including only itself and those below it (lists may use edit for
# the editable combo, never the reverse). Inside platform/, the Win32 adapters (platform/win32/)
# and the fakes (platform/fake/) use only the portable platform and themselves, never each other,
# and nothing else names them: the DLL and the native build pick one at link time.
# include/tavro.h, the public header, is the library's one vocabulary of results and command
# codes, so every layer may take it in (the core builds it with TAVRO_NO_WINDOWS_H, without
# <windows.h>). Tests, benchmarks, fuzzers, the end-to-end host and the demo stand outside the
# layers.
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
# The platform's implementation folder a path lies in (win32 or fake), or nothing.
port_of() {
    case "$1" in
        platform/win32/*) echo win32 ;;
        platform/fake/*) echo fake ;;
    esac
}

status=0
for layer in "${layers[@]}"; do
    [ -d "$layer" ] || continue
    own=$(rank "$layer")
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        path=$(sed -E 's/.*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$rest")
        target=${path%%/*}
        if [ "$target" = "include" ]; then
            continue
        fi
        other=$(rank "$target")
        if [ "$other" -lt 0 ] || [ "$other" -gt "$own" ]; then
            echo "$file:$line: $layer/ must not include $target/" >&2
            status=1
            continue
        fi
        wanted=$(port_of "$path")
        from=$(port_of "$file")
        if [ -n "$wanted" ] && [ "$wanted" != "$from" ]; then
            echo "$file:$line: ${from:+platform/}${from:-$layer}/ must not include platform/$wanted/" >&2
            status=1
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "$layer" \
        --include='*.h' --include='*.cpp' || true)
done
[ "$status" -eq 0 ] && echo "layers: every include runs downward"
exit "$status"
