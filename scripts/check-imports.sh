#!/usr/bin/env bash
# Fails when the DLL imports anything but DLLs that every Windows since Vista has: a compiler
# runtime (libgcc, libstdc++, winpthread) linked dynamically, or a redistributable such as D3DX,
# which the library loads at run time instead. msvcrt.dll is the C library that ships with every
# Windows; it is a system DLL, not a redistributable.
# Usage: scripts/check-imports.sh tavro.dll [MORE.dll ...]
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: check-imports.sh tavro.dll [MORE.dll ...]" >&2; exit 2; }
allowed='^(kernel32|user32|gdi32|imm32|winmm|msvcrt|d3d9|ole32|oleaut32|windowscodecs)\.dll$'
status=0
for dll in "$@"; do
    names=""
    for objdump in i686-w64-mingw32-objdump x86_64-w64-mingw32-objdump; do
        command -v "$objdump" >/dev/null || continue
        names=$("$objdump" -p "$dll" 2>/dev/null | sed -n 's/^\s*DLL Name: //p' || true)
        [ -z "$names" ] || break
    done
    if [ -z "$names" ]; then
        echo "$dll: no import table found" >&2
        status=1
    fi
    while read -r name; do
        [ -n "$name" ] || continue
        if ! echo "$name" | tr 'A-Z' 'a-z' | grep -Eq "$allowed"; then
            echo "$dll: unexpected import: $name" >&2
            status=1
        else
            echo "$dll: $name"
        fi
    done <<< "$names"
done
exit $status
