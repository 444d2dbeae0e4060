/*
 * Passes the port's window calls to user32, converting handles, rectangles and points on the way
 * in and BOOL to bool on the way out. Window procedures come in an ANSI set and a Unicode set, the
 * latter ending in W; a procedure fetched or replaced through one set must be called through the
 * same set. No state is kept, so whoever replaces a procedure has to hold on to the old one.
 */
#include "platform/win32/win32_window.h"

#include <windows.h>

namespace tavro::win32 {

namespace {
HWND H(WindowHandle w) {
    return static_cast<HWND>(w);
}
// The pointer casts below rest on this. It compares sizes only, so the fields must also stay in
// the same order.
static_assert(sizeof(RECT) == sizeof(Rect) && sizeof(POINT) == sizeof(Point), "layouts");
}  // namespace

bool Win32WindowSystem::GetClientRect(WindowHandle window, Rect* rect) {
    // The leading :: reaches the Windows function; without it the name would find this method.
    return ::GetClientRect(H(window), reinterpret_cast<RECT*>(rect)) != FALSE;
}

bool Win32WindowSystem::GetWindowRect(WindowHandle window, Rect* rect) {
    return ::GetWindowRect(H(window), reinterpret_cast<RECT*>(rect)) != FALSE;
}

bool Win32WindowSystem::ScreenToClient(WindowHandle window, Point* point) {
    return ::ScreenToClient(H(window), reinterpret_cast<POINT*>(point)) != FALSE;
}

bool Win32WindowSystem::AdjustWindowRect(Rect* rect, uint32_t style, bool menu) {
    // rect goes in as the wanted client area and comes out as the window around it, so left and
    // top may become negative.
    return ::AdjustWindowRect(reinterpret_cast<RECT*>(rect), style, menu) != FALSE;
}

bool Win32WindowSystem::SetWindowPos(WindowHandle window, WindowHandle insertAfter, int32_t x,
                                     int32_t y, int32_t cx, int32_t cy, uint32_t flags) {
    return ::SetWindowPos(H(window), H(insertAfter), x, y, cx, cy, flags) != FALSE;
}

bool Win32WindowSystem::ShowWindow(WindowHandle window, int32_t command) {
    // The result tells whether the window was visible before, not whether the call worked.
    return ::ShowWindow(H(window), command) != FALSE;
}

uint32_t Win32WindowSystem::SetWindowStyle(WindowHandle window, uint32_t style) {
    // Returns the previous style. A changed frame shows only after SetWindowPos with
    // SWP_FRAMECHANGED.
    return static_cast<uint32_t>(::SetWindowLongA(H(window), GWL_STYLE, static_cast<LONG>(style)));
}

WindowProc Win32WindowSystem::GetWindowProc(WindowHandle window) {
    return reinterpret_cast<WindowProc>(::GetWindowLongPtrA(H(window), GWLP_WNDPROC));
}

WindowProc Win32WindowSystem::SetWindowProc(WindowHandle window, WindowProc procedure) {
    return reinterpret_cast<WindowProc>(
        ::SetWindowLongPtrA(H(window), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

intptr_t Win32WindowSystem::CallProc(WindowProc procedure, WindowHandle window, uint32_t message,
                                     uintptr_t wParam, intptr_t lParam) {
    // Windows may have given out a special handle instead of a real address, so the procedure must
    // go through this call and not be invoked directly.
    return ::CallWindowProcA(reinterpret_cast<WNDPROC>(procedure), H(window), message, wParam,
                             lParam);
}

intptr_t Win32WindowSystem::DefaultProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                                        intptr_t lParam) {
    return ::DefWindowProcA(H(window), message, wParam, lParam);
}

bool Win32WindowSystem::IsUnicodeWindow(WindowHandle window) {
    return ::IsWindowUnicode(H(window)) != FALSE;
}

WindowProc Win32WindowSystem::GetWindowProcW(WindowHandle window) {
    return reinterpret_cast<WindowProc>(::GetWindowLongPtrW(H(window), GWLP_WNDPROC));
}

WindowProc Win32WindowSystem::SetWindowProcW(WindowHandle window, WindowProc procedure) {
    return reinterpret_cast<WindowProc>(
        ::SetWindowLongPtrW(H(window), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

intptr_t Win32WindowSystem::CallProcW(WindowProc procedure, WindowHandle window, uint32_t message,
                                      uintptr_t wParam, intptr_t lParam) {
    return ::CallWindowProcW(reinterpret_cast<WNDPROC>(procedure), H(window), message, wParam,
                             lParam);
}

intptr_t Win32WindowSystem::DefaultProcW(WindowHandle window, uint32_t message, uintptr_t wParam,
                                         intptr_t lParam) {
    return ::DefWindowProcW(H(window), message, wParam, lParam);
}

void Win32WindowSystem::SetCapture(WindowHandle window) {
    ::SetCapture(H(window));
}

void Win32WindowSystem::ReleaseCapture() {
    ::ReleaseCapture();
}

bool Win32WindowSystem::IsWindow(WindowHandle window) {
    return ::IsWindow(H(window)) != FALSE;
}

int16_t Win32WindowSystem::GetKeyState(int32_t virtualKey) {
    // Negative while the key is down; the lowest bit is the toggle state.
    return ::GetKeyState(virtualKey);
}

bool Win32WindowSystem::Post(WindowHandle window, uint32_t message, uintptr_t wParam,
                             intptr_t lParam) {
    // True means the message was queued, not that it has been handled.
    return ::PostMessageA(H(window), message, wParam, lParam) != FALSE;
}

}  // namespace tavro::win32
