// Plain records shared by the core and the platform ports. Layouts match the Win32 ones so the
// exports and the adapters can pass them through unchanged.
#pragma once

#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define TAVRO_CALLBACK __stdcall
#else
#define TAVRO_CALLBACK
#endif

namespace tavro {

using HResult = int32_t;
constexpr HResult kOk = 0;
constexpr HResult kFail = static_cast<HResult>(0x80004005u);  // E_FAIL
inline bool Failed(HResult hr) {
    return hr < 0;
}

// RECT: left and top inside, right and bottom outside.
struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// POINT.
struct Point {
    int32_t x;
    int32_t y;
};

// An opaque window handle (HWND on Windows).
using WindowHandle = void*;

// A window procedure with the WNDPROC shape: LRESULT (HWND, UINT, WPARAM, LPARAM).
using WindowProc = intptr_t(TAVRO_CALLBACK*)(WindowHandle window, uint32_t message,
                                             uintptr_t wParam, intptr_t lParam);

}  // namespace tavro
