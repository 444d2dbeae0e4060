#include "platform/win32/d3dx_library.h"

#include <windows.h>

#include <string>

namespace tavro::win32 {

namespace {

constexpr const char kDllName[] = "d3dx9_43.dll";

// The application's folder and System32 only, never the current directory, which a document
// opened by the host may have put anywhere.
HMODULE LoadD3dx() {
    HMODULE dll = LoadLibraryExA(
        kDllName, nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (dll || GetLastError() != ERROR_INVALID_PARAMETER)
        return dll;
    // Windows before the search flags (Vista, 7 without KB2533623): System32 by its full path.
    char system[MAX_PATH];
    const UINT n = GetSystemDirectoryA(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return nullptr;
    return LoadLibraryA((std::string(system, n) + "\\" + kDllName).c_str());
}

template <typename Fn>
Fn Find(HMODULE dll, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

}  // namespace

const D3dxFunctions* D3dx() {
    static const D3dxFunctions* const functions = []() -> const D3dxFunctions* {
        HMODULE dll = LoadD3dx();
        if (!dll)
            return nullptr;
        static D3dxFunctions f{};
        f.createTextureFromFile =
            Find<decltype(f.createTextureFromFile)>(dll, "D3DXCreateTextureFromFileExA");
        f.createTextureFromMemory =
            Find<decltype(f.createTextureFromMemory)>(dll, "D3DXCreateTextureFromFileInMemoryEx");
        f.saveSurfaceToFile = Find<decltype(f.saveSurfaceToFile)>(dll, "D3DXSaveSurfaceToFileA");
        if (!f.createTextureFromFile || !f.createTextureFromMemory || !f.saveSurfaceToFile) {
            FreeLibrary(dll);
            return nullptr;
        }
        return &f;
    }();
    return functions;
}

}  // namespace tavro::win32
