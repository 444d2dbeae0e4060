// USER32 windows, window procedures, placement, mouse capture, keys and posted messages.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace tavro {

// Window styles and flags the library passes.
constexpr uint32_t kWsPopup = 0x80000000u;
constexpr uint32_t kWsCaptionSysMenuMinimize = 0x00CA0000u;  // WS_CAPTION|WS_SYSMENU|WS_MINIMIZEBOX
constexpr uint32_t kSwpNoSize = 0x0001;
constexpr uint32_t kSwpNoMove = 0x0002;
constexpr uint32_t kSwpNoZOrder = 0x0004;
constexpr uint32_t kSwpNoRedraw = 0x0008;
constexpr uint32_t kSwpFrameChanged = 0x0020;
constexpr int32_t kSwShow = 5;
inline WindowHandle HwndNoTopMost() {
    return reinterpret_cast<WindowHandle>(intptr_t{-2});
}

class WindowSystem {
  public:
    virtual ~WindowSystem() = default;

    // Whether the handle names a live window (not null, not destroyed).
    virtual bool IsWindow(WindowHandle window) = 0;
    virtual bool GetClientRect(WindowHandle window, Rect* rect) = 0;
    virtual bool GetWindowRect(WindowHandle window, Rect* rect) = 0;
    virtual bool ScreenToClient(WindowHandle window, Point* point) = 0;
    virtual bool AdjustWindowRect(Rect* rect, uint32_t style, bool menu) = 0;
    virtual bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, int32_t x, int32_t y,
                              int32_t cx, int32_t cy, uint32_t flags) = 0;
    virtual bool ShowWindow(WindowHandle window, int32_t command) = 0;
    // SetWindowLongA(GWL_STYLE); returns the previous style.
    virtual uint32_t SetWindowStyle(WindowHandle window, uint32_t style) = 0;

    // GetWindowLongA / SetWindowLongA with GWL_WNDPROC; SetWindowProc returns the previous one.
    virtual WindowProc GetWindowProc(WindowHandle window) = 0;
    virtual WindowProc SetWindowProc(WindowHandle window, WindowProc procedure) = 0;
    virtual intptr_t CallProc(WindowProc procedure, WindowHandle window, uint32_t message,
                              uintptr_t wParam, intptr_t lParam) = 0;
    virtual intptr_t DefaultProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                                 intptr_t lParam) = 0;
    // The same for a Unicode procedure: IsWindowUnicode, GetWindowLongW / SetWindowLongW with
    // GWL_WNDPROC, CallWindowProcW (which translates for an ANSI procedure) and DefWindowProcW.
    virtual bool IsUnicodeWindow(WindowHandle window) = 0;
    virtual WindowProc GetWindowProcW(WindowHandle window) = 0;
    virtual WindowProc SetWindowProcW(WindowHandle window, WindowProc procedure) = 0;
    virtual intptr_t CallProcW(WindowProc procedure, WindowHandle window, uint32_t message,
                               uintptr_t wParam, intptr_t lParam) = 0;
    virtual intptr_t DefaultProcW(WindowHandle window, uint32_t message, uintptr_t wParam,
                                  intptr_t lParam) = 0;

    virtual void SetCapture(WindowHandle window) = 0;
    virtual void ReleaseCapture() = 0;
    virtual int16_t GetKeyState(int32_t virtualKey) = 0;
    virtual bool Post(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};

}  // namespace tavro
