#!/usr/bin/env bash
# Fails when the DLL imports anything but Windows system DLLs and Direct3D 9 / D3DX 9, i.e. when a
# compiler runtime (libgcc, libstdc++, winpthread) was linked dynamically. msvcrt.dll is the C
# library that ships with every Windows; it is a system DLL, not a redistributable.
set -euo pipefail
dll=${1:?usage: check-imports.sh tavro.dll}
allowed='^(kernel32|user32|gdi32|imm32|winmm|msvcrt|d3d9|d3dx9_43)\.dll$'
status=0
while read -r name; do
    if ! echo "$name" | tr 'A-Z' 'a-z' | grep -Eq "$allowed"; then
        echo "unexpected import: $name" >&2
        status=1
    fi
done < <(i686-w64-mingw32-objdump -p "$dll" | sed -n 's/^\s*DLL Name: //p')
exit $status
