/*
 * Simulates top-level windows as entries in a map from handle to state, with no real windows
 * behind them. Placement, style and capture calls go to one text log and window procedure traffic
 * to another, both written before the handle is looked up, so failed calls are logged as well. The
 * frame rectangle is the primary geometry: the client size is worked out from it and the style on
 * each SetWindowPos. Messages sent run the stored procedure at once, while posted ones are only
 * queued.
 */
#include "platform/fake/fake_window.h"

#include <cstdio>

#include "platform/fake/record.h"

namespace tavro::fake {

namespace {

// The placement calls read as USER32's names: styles, SWP_ flags, the HWND_ constants.
std::string StyleName(uint32_t style) {
    // The whole value must match to get a name; a known style with one extra bit falls through to
    // eight hex digits.
    if (style == kWsPopup)
        return "POPUP";
    if (style == kWsCaptionSysMenuMinimize)
        return "CAPTION|SYSMENU|MINIMIZEBOX";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", style);
    return buf;
}

std::string SwpFlags(uint32_t flags) {
    static const struct {
        uint32_t flag;
        const char* name;
    } kFlags[] = {{kSwpNoSize, "NOSIZE"},
                  {kSwpNoMove, "NOMOVE"},
                  {kSwpNoZOrder, "NOZORDER"},
                  {kSwpNoRedraw, "NOREDRAW"},
                  {kSwpFrameChanged, "FRAMECHANGED"}};
    std::string s;
    for (const auto& f : kFlags) {
        if (flags & f.flag) {
            s += (s.empty() ? "" : "|") + std::string(f.name);
            // Clearing each named bit leaves only the unknown ones, which are then added as one
            // decimal number: NOSIZE and NOMOVE with an unnamed bit 0x40 read "NOSIZE|NOMOVE|64".
            // No flags at all read "0".
            flags &= ~f.flag;
        }
    }
    if (flags != 0 || s.empty())
        s += (s.empty() ? "" : "|") + std::to_string(flags);
    return s;
}

std::string InsertAfterName(WindowHandle insertAfter) {
    if (!insertAfter)
        return "null";
    if (insertAfter == HwndNoTopMost())
        return "NOTOPMOST";
    // Signed, so that small negative special handles stay readable, -1 for instance, while
    // ordinary window handles print as positive decimals.
    return std::to_string(static_cast<long long>(reinterpret_cast<intptr_t>(insertAfter)));
}

}  // namespace

WindowHandle FakeWindowSystem::NewWindow(int32_t clientWidth, int32_t clientHeight) {
    // Handles start at 0x1000 and step by 0x10, so none is null and a destroyed window's handle is
    // not given out again.
    auto* handle = reinterpret_cast<WindowHandle>(nextHandle_);
    nextHandle_ += 0x10;
    FakeWindowState& s = windows_[handle];
    s.clientWidth = clientWidth;
    s.clientHeight = clientHeight;
    // The frame is the client area plus the captioned style's borders: 640x480 gives 646x509, as
    // 640 + 2 * 3 and 480 + 26 + 3.
    s.windowRect =
        Rect{100, 50, 100 + clientWidth + 2 * kBorder, 50 + clientHeight + kCaption + kBorder};
    return handle;
}

bool FakeWindowSystem::GetClientRect(WindowHandle window, Rect* rect) {
    const auto it = windows_.find(window);
    if (it == windows_.end() || !rect)
        return false;
    *rect = Rect{0, 0, it->second.clientWidth, it->second.clientHeight};
    return true;
}

bool FakeWindowSystem::GetWindowRect(WindowHandle window, Rect* rect) {
    const auto it = windows_.find(window);
    if (it == windows_.end() || !rect)
        return false;
    *rect = it->second.windowRect;
    return true;
}

bool FakeWindowSystem::ScreenToClient(WindowHandle window, Point* point) {
    const auto it = windows_.find(window);
    if (it == windows_.end() || !point)
        return false;
    // Any bit of the captioned mask makes the window framed. With the default frame at (100, 50),
    // the client origin lies at screen (103, 76); for a popup it is the frame corner itself.
    const bool framed = (it->second.style & kWsCaptionSysMenuMinimize) != 0;
    point->x -= it->second.windowRect.left + (framed ? kBorder : 0);
    point->y -= it->second.windowRect.top + (framed ? kCaption : 0);
    return true;
}

bool FakeWindowSystem::AdjustWindowRect(Rect* rect, uint32_t style, bool menu) {
    Record(calls,
           [&] { return "AdjustWindowRect(" + StyleName(style) + "," + (menu ? "1" : "0") + ")"; });
    if (!rect)
        return false;
    // Grows the rectangle outwards by what SetWindowPos later takes off: {0, 0, 800, 600} becomes
    // {-3, -26, 803, 603}, and an 806x629 frame yields an 800x600 client area again. The menu
    // argument is logged but adds no height.
    if (style & kWsCaptionSysMenuMinimize) {
        rect->left -= kBorder;
        rect->top -= kCaption;
        rect->right += kBorder;
        rect->bottom += kBorder;
    }
    return true;
}

bool FakeWindowSystem::SetWindowPos(WindowHandle window, WindowHandle insertAfter, int32_t x,
                                    int32_t y, int32_t cx, int32_t cy, uint32_t flags) {
    Record(calls, [&] {
        return "SetWindowPos(" + InsertAfterName(insertAfter) + "," + std::to_string(x) + "," +
               std::to_string(y) + "," + std::to_string(cx) + "," + std::to_string(cy) + "," +
               SwpFlags(flags) + ")";
    });
    const auto it = windows_.find(window);
    if (it == windows_.end())
        return false;
    FakeWindowState& s = it->second;
    const bool framed = (s.style & kWsCaptionSysMenuMinimize) != 0;
    // Moving keeps the size and must come first, because the resize below measures from the new
    // left and top. The insertAfter handle is only logged; no stacking order is kept.
    if (!(flags & kSwpNoMove)) {
        const int32_t w = s.windowRect.right - s.windowRect.left;
        const int32_t h = s.windowRect.bottom - s.windowRect.top;
        s.windowRect = Rect{x, y, x + w, y + h};
    }
    if (!(flags & kSwpNoSize)) {
        s.windowRect.right = s.windowRect.left + cx;
        s.windowRect.bottom = s.windowRect.top + cy;
    }
    // The client area is the frame less the borders of the current style.
    const int32_t w = s.windowRect.right - s.windowRect.left;
    // This runs even with NOSIZE and NOMOVE both set, which is how a style change reaches the
    // client size: a 646x509 frame turned popup reports 640x480 until this call, then 646x509.
    const int32_t h = s.windowRect.bottom - s.windowRect.top;
    s.clientWidth = framed ? w - 2 * kBorder : w;
    s.clientHeight = framed ? h - kCaption - kBorder : h;
    return true;
}

bool FakeWindowSystem::ShowWindow(WindowHandle window, int32_t command) {
    Record(calls, [&] {
        return std::string("ShowWindow(") +
               (command == kSwShow ? "SHOW" : std::to_string(command)) + ")";
    });
    const auto it = windows_.find(window);
    if (it == windows_.end())
        return false;
    // The result is the earlier visibility, not success, so false means either hidden before or no
    // such window.
    const bool was = it->second.visible;
    it->second.visible = command != 0;
    return was;
}

uint32_t FakeWindowSystem::SetWindowStyle(WindowHandle window, uint32_t style) {
    Record(calls, [&] { return "SetWindowStyle(" + StyleName(style) + ")"; });
    const auto it = windows_.find(window);
    if (it == windows_.end())
        return 0;
    const uint32_t old = it->second.style;
    // Only the style is stored here. The client size stays as it was until the next SetWindowPos,
    // though ScreenToClient follows the new style at once.
    it->second.style = style;
    return old;
}

WindowProc FakeWindowSystem::GetWindowProc(WindowHandle window) {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second.procedure;
}

WindowProc FakeWindowSystem::SetWindowProc(WindowHandle window, WindowProc procedure) {
    return SetProcedure(window, procedure, false);
}

WindowProc FakeWindowSystem::SetWindowProcW(WindowHandle window, WindowProc procedure) {
    return SetProcedure(window, procedure, true);
}

// Shared by both setters; the last one used decides what IsUnicodeWindow reports. A null result
// means either no earlier procedure or an unknown window.
WindowProc FakeWindowSystem::SetProcedure(WindowHandle window, WindowProc procedure, bool unicode) {
    Record(procedureCalls,
           [&] { return std::string(unicode ? "SetWindowProcW" : "SetWindowProc"); });
    const auto it = windows_.find(window);
    if (it == windows_.end())
        return nullptr;
    const WindowProc old = it->second.procedure;
    it->second.procedure = procedure;
    it->second.unicode = unicode;
    return old;
}

bool FakeWindowSystem::IsUnicodeWindow(WindowHandle window) {
    const auto it = windows_.find(window);
    return it != windows_.end() && it->second.unicode;
}

intptr_t FakeWindowSystem::CallProc(WindowProc procedure, WindowHandle window, uint32_t message,
                                    uintptr_t wParam, intptr_t lParam) {
    Record(procedureCalls, [&] { return std::string("CallProc"); });
    // A null procedure falls back to the default one, leaving two log entries, "CallProc" and
    // "DefaultProc", and raising defWindowProcCalls by one.
    if (!procedure)
        return DefaultProc(window, message, wParam, lParam);
    return procedure(window, message, wParam, lParam);
}

intptr_t FakeWindowSystem::CallProcW(WindowProc procedure, WindowHandle window, uint32_t message,
                                     uintptr_t wParam, intptr_t lParam) {
    Record(procedureCalls, [&] { return std::string("CallProcW"); });
    if (!procedure)
        return DefaultProcW(window, message, wParam, lParam);
    return procedure(window, message, wParam, lParam);
}

intptr_t FakeWindowSystem::DefaultProc(WindowHandle, uint32_t, uintptr_t, intptr_t) {
    Record(procedureCalls, [&] { return std::string("DefaultProc"); });
    ++defWindowProcCalls;
    return 0;
}

intptr_t FakeWindowSystem::DefaultProcW(WindowHandle, uint32_t, uintptr_t, intptr_t) {
    Record(procedureCalls, [&] { return std::string("DefaultProcW"); });
    ++defWindowProcCalls;
    return 0;
}

void FakeWindowSystem::SetCapture(WindowHandle window) {
    Record(calls, [&] { return std::string("SetCapture"); });
    capture = window;
}

void FakeWindowSystem::ReleaseCapture() {
    Record(calls, [&] { return std::string("ReleaseCapture"); });
    capture = nullptr;
}

int16_t FakeWindowSystem::GetKeyState(int32_t virtualKey) {
    const auto it = keyStates.find(virtualKey);
    // Keys without an entry read as 0, neither held nor toggled.
    return it == keyStates.end() ? int16_t{0} : it->second;
}

bool FakeWindowSystem::Post(WindowHandle window, uint32_t message, uintptr_t wParam,
                            intptr_t lParam) {
    posted.push_back(PostedMessage{window, message, wParam, lParam});
    return true;
}

intptr_t FakeWindowSystem::Send(WindowHandle window, uint32_t message, uintptr_t wParam,
                                intptr_t lParam) {
    // Straight to the procedure: the system's own delivery is not a CallWindowProc.
    const WindowProc procedure = GetWindowProc(window);
    // Unknown windows also end up here, since GetWindowProc gives null for them. Only this
    // fallback leaves a log entry of its own.
    if (!procedure)
        return DefaultProc(window, message, wParam, lParam);
    return procedure(window, message, wParam, lParam);
}

}  // namespace tavro::fake
