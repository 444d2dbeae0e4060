#!/usr/bin/env bash
# Builds the 32- and 64-bit DLLs and makes the release packages
# dist/tavro-<version>-win32.zip and dist/tavro-<version>-win64.zip, the version being the one
# in CMakeLists.txt. Each holds:
#   bin/      tavro.dll, tavro_demo.exe and the demo's image
#   lib/      tavro.lib (MSVC), libtavro.a (MinGW), tavro.def
#   include/  tavro.h
#   README.md, LICENSE, docs/api.md, docs/api.ja.md
# Usage: scripts/package.sh   (installs what is missing first, as the other commands do)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
mkdir -p "$root/dist"
for arch in win32 win64; do
    bash "$root/scripts/build.sh" "$arch" >/dev/null
    build=$root/build/$arch
    version=$(tr -d '[:space:]' < "$build/VERSION")
    name=tavro-$version-$arch
    stage=$root/build/package/$name
    rm -rf "$stage"
    mkdir -p "$stage/bin" "$stage/lib" "$stage/include" "$stage/docs"
    cp "$build/bin/tavro.dll" "$build/bin/tavro_demo.exe" "$build/bin/orb.png" "$stage/bin/"
    cp "$build/bin/tavro.lib" "$build/bin/libtavro.a" "$stage/lib/"
    # The 32-bit .def names the stdcall exports with their argument sizes (what dlltool -k
    # wants); x64 has no decoration, and its .def is the one the build made without it.
    if [ "$arch" = win64 ]; then
        cp "$build/tavro.def" "$stage/lib/tavro.def"
    else
        cp "$root/exports/tavro.def" "$stage/lib/tavro.def"
    fi
    cp "$root/include/tavro.h" "$stage/include/"
    cp "$root/README.md" "$root/LICENSE" "$stage/"
    cp "$root/docs/api.md" "$root/docs/api.ja.md" "$root/docs/demo.png" "$stage/docs/"
    rm -f "$root/dist/$name.zip"
    (cd "$root/build/package" && zip -q -r -X "$root/dist/$name.zip" "$name")
    echo "dist/$name.zip"
done
