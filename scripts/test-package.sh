#!/usr/bin/env bash
# Unpacks each release package in dist/ (scripts/package.sh makes them) into a fresh folder,
# checks that everything it should hold is there, that programs linked against either import
# library reach the DLL, and runs the demo from it under Wine with
# d3dx9_43.dll made unloadable, as on a fresh Windows. Prints one "N passed, N failed" line.
# Usage: scripts/test-package.sh [win32] [win64]   (default both)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
passed=0
failed=0
check() {  # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        echo "FAIL $what"
        failed=$((failed + 1))
    fi
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
arches=("$@")
[ ${#arches[@]} -gt 0 ] || arches=(win32 win64)
for arch in "${arches[@]}"; do
    version=$(tr -d '[:space:]' < "$root/build/$arch/VERSION")
    zip=$root/dist/tavro-$version-$arch.zip
    if [ ! -f "$zip" ]; then
        echo "FAIL $zip is missing"
        failed=$((failed + 1))
        continue
    fi
    unzip -q "$zip" -d "$work/$arch"
    top=$work/$arch/tavro-$version-$arch
    for f in bin/tavro.dll bin/tavro_demo.exe bin/orb.png lib/tavro.lib lib/libtavro.a \
             lib/tavro.def include/tavro.h README.md LICENSE docs/api.md docs/api.ja.md; do
        check "$arch: $f" test -s "$top/$f"
    done
    check "$arch: the licence names the authors" \
        grep -q 'Copyright (c) 2026 the Tavro authors' "$top/LICENSE"
    # A C program linked against each import library, put beside the DLL.
    if [ "$arch" = win64 ]; then cc=x86_64-w64-mingw32-gcc; else cc=i686-w64-mingw32-gcc; fi
    "$cc" "$root/e2e/import_probe.c" -I"$top/include" "$top/lib/tavro.lib" -o "$top/bin/probe_lib.exe"
    "$cc" "$root/e2e/import_probe.c" -I"$top/include" -L"$top/lib" -ltavro -o "$top/bin/probe_a.exe"
    # The README's recipe: an import library made from the package's tavro.def with dlltool.
    mkdir -p "$work/$arch-own"
    if [ "$arch" = win64 ]; then
        x86_64-w64-mingw32-dlltool -d "$top/lib/tavro.def" -l "$work/$arch-own/libtavro.a"
    else
        i686-w64-mingw32-dlltool -d "$top/lib/tavro.def" -l "$work/$arch-own/libtavro.a" -k
    fi
    "$cc" "$root/e2e/import_probe.c" -I"$top/include" -L"$work/$arch-own" -ltavro \
        -o "$top/bin/probe_own.exe"
    # The demo, from the package, on a Windows without D3DX.
    (
        export TAVRO_WINE_ARCH=$arch TAVRO_NO_D3DX=1
        source "$root/scripts/wine-env.sh"
        trap wine_env_stop EXIT
        wine_env_start 1024x768
        cd "$top/bin"
        for probe in probe_lib probe_a probe_own; do
            run_wine 60 "$probe.exe" | tr -d '\r' > "$work/$arch-$probe.log" 2>&1 || true
        done
        run_wine 120 tavro_demo.exe --seconds 3 --screenshot shot.bmp | tr -d '\r' \
            > "$work/$arch-demo.log" 2>&1
    ) && status=0 || status=$?
    check "$arch: a program linked with tavro.lib calls the DLL" \
        grep -qx '1 0' "$work/$arch-probe_lib.log"
    check "$arch: a program linked with libtavro.a calls the DLL" \
        grep -qx '1 0' "$work/$arch-probe_a.log"
    check "$arch: a program linked with an import library made by dlltool from tavro.def calls the DLL" \
        grep -qx '1 0' "$work/$arch-probe_own.log"
    cat "$work/$arch-demo.log"
    check "$arch: the demo runs and exits 0" test "$status" -eq 0
    check "$arch: the demo took its screenshot" grep -q 'screenshot shot.bmp: 0' "$work/$arch-demo.log"
    check "$arch: the screenshot is a BMP" test "$(head -c 2 "$top/bin/shot.bmp" 2>/dev/null)" = BM
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
