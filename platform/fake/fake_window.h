// Fake windows: each has a client size, a screen rectangle, a style and a window procedure that
// can be replaced and called; placement calls are logged. Mouse capture, key states and posted
// messages are kept for the tests to inspect.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/window.h"

namespace tavro::fake {

struct FakeWindowState {
    Rect windowRect{100, 50, 100 + 646, 50 + 509};  // screen position and frame size
    int32_t clientWidth = 640;
    int32_t clientHeight = 480;
    uint32_t style = kWsCaptionSysMenuMinimize;
    WindowProc procedure = nullptr;
    bool unicode = false;  // the procedure was set with SetWindowProcW
    bool visible = true;
};

struct PostedMessage {
    WindowHandle window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

class FakeWindowSystem : public WindowSystem {
  public:
    // Makes a window with the default state; the handle is an opaque distinct value.
    WindowHandle NewWindow(int32_t clientWidth = 640, int32_t clientHeight = 480);
    FakeWindowState& State(WindowHandle window) { return windows_[window]; }
    // Forgets the window, as DestroyWindow would; its handle no longer names a window.
    void DestroyWindow(WindowHandle window) { windows_.erase(window); }

    bool IsWindow(WindowHandle window) override { return windows_.count(window) != 0; }

    bool GetClientRect(WindowHandle window, Rect* rect) override;
    bool GetWindowRect(WindowHandle window, Rect* rect) override;
    bool ScreenToClient(WindowHandle window, Point* point) override;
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
    WindowProc GetWindowProcW(WindowHandle window) override { return GetWindowProc(window); }
    WindowProc SetWindowProcW(WindowHandle window, WindowProc procedure) override;
    // Calls the procedure as it is: the fake translates nothing between ANSI and Unicode.
    intptr_t CallProcW(WindowProc procedure, WindowHandle window, uint32_t message,
                       uintptr_t wParam, intptr_t lParam) override;
    intptr_t DefaultProcW(WindowHandle window, uint32_t message, uintptr_t wParam,
                          intptr_t lParam) override;
    void SetCapture(WindowHandle window) override;
    void ReleaseCapture() override;
    int16_t GetKeyState(int32_t virtualKey) override;
    bool Post(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // Sends a message through the window's current procedure, as the system would.
    intptr_t Send(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

    // The frame AdjustWindowRect adds for a captioned style (none for a popup).
    static constexpr int32_t kBorder = 3;
    static constexpr int32_t kCaption = 26;

    std::vector<std::string> calls;  // placement and style calls, in order
    std::vector<PostedMessage> posted;
    std::map<int32_t, int16_t> keyStates;
    WindowHandle capture = nullptr;
    int defWindowProcCalls = 0;
    // "SetWindowProc", "SetWindowProcW", "CallProc", "CallProcW", "DefaultProc", "DefaultProcW"
    std::vector<std::string> procedureCalls;

  private:
    WindowProc SetProcedure(WindowHandle window, WindowProc procedure, bool unicode);
    std::map<WindowHandle, FakeWindowState> windows_;
    uintptr_t nextHandle_ = 0x1000;
};

}  // namespace tavro::fake
