// D3DX 9 (d3dx9_43.dll) comes only with the separate DirectX end-user runtime, so the DLL does
// not import it: it is loaded on first use and may be missing.
#pragma once

#include <d3d9.h>
#include <d3dx9.h>

namespace tavro::win32 {

struct D3dxFunctions {
    decltype(&D3DXCreateTextureFromFileExA) createTextureFromFile;
    decltype(&D3DXCreateTextureFromFileInMemoryEx) createTextureFromMemory;
    decltype(&D3DXSaveSurfaceToFileA) saveSurfaceToFile;
};

// The functions, or null when the DLL or any of them is missing. Loads once per process and
// keeps the DLL loaded.
const D3dxFunctions* D3dx();

}  // namespace tavro::win32
