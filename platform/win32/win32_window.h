// USER32 behind the window port.
#pragma once

#include "platform/window.h"

namespace tavro::win32 {

// Declares the implementation of the WindowSystem interface that stands on the real USER32,
// overriding each of its pure virtual methods so that callers need only the interface. It declares
// no data members, so window state stays with the system and is reached through the handle in each
// call. Procedure calls come in two families, plain and W-suffixed; a caller that replaces a
// window procedure keeps the returned one, forwards messages to it through the matching CallProc,
// and puts it back when done.
class Win32WindowSystem : public WindowSystem {
  public:
    bool GetClientRect(WindowHandle window, Rect* rect) override;
    bool GetWindowRect(WindowHandle window, Rect* rect) override;
    bool ScreenToClient(WindowHandle window, Point* point) override;
    // The rectangle is both input and output: a wanted client area goes in, the enclosing window's
    // rectangle comes out.
    bool AdjustWindowRect(Rect* rect, uint32_t style, bool menu) override;
    bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, int32_t x, int32_t y,
                      int32_t cx, int32_t cy, uint32_t flags) override;
    bool ShowWindow(WindowHandle window, int32_t command) override;
    uint32_t SetWindowStyle(WindowHandle window, uint32_t style) override;
    WindowProc GetWindowProc(WindowHandle window) override;
    WindowProc SetWindowProc(WindowHandle window, WindowProc procedure) override;
    intptr_t CallProc(WindowProc procedure, WindowHandle window, uint32_t message, uintptr_t wParam,
                      intptr_t lParam) override;
    intptr_t DefaultProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                         intptr_t lParam) override;
    bool IsUnicodeWindow(WindowHandle window) override;
    WindowProc GetWindowProcW(WindowHandle window) override;
    WindowProc SetWindowProcW(WindowHandle window, WindowProc procedure) override;
    intptr_t CallProcW(WindowProc procedure, WindowHandle window, uint32_t message,
                       uintptr_t wParam, intptr_t lParam) override;
    intptr_t DefaultProcW(WindowHandle window, uint32_t message, uintptr_t wParam,
                          intptr_t lParam) override;
    void SetCapture(WindowHandle window) override;
    void ReleaseCapture() override;
    bool IsWindow(WindowHandle window) override;
    // The high bit means the key is down, so a held key reads as negative.
    int16_t GetKeyState(int32_t virtualKey) override;
    bool Post(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
};

}  // namespace tavro::win32
