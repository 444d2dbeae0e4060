// Controls on a real window whose own procedure records what reaches it: real messages, sent and
// posted, pass through the library's subclassed procedure; a click comes back as a posted
// WM_COMMAND; the button's pixels at rest and pushed in.
#include <cstdlib>

#include "frame.h"
#include "harness.h"
#include "window.h"

namespace {

struct Controls : e2e::Frame {
    decltype(&DxSetFont) setFont = E2E_EXPORT(DxSetFont);
    decltype(&DxControlCreateButton) button = E2E_EXPORT(DxControlCreateButton);
    decltype(&DxControlSendHandle) send = E2E_EXPORT(DxControlSendHandle);
    decltype(&DxControlGetActiveID) activeId = E2E_EXPORT(DxControlGetActiveID);
    decltype(&DxControlSetActiveID) setActiveId = E2E_EXPORT(DxControlSetActiveID);
    bool ok() const { return Frame::ok() && setFont && button && send && activeId && setActiveId; }
};

LPARAM At(int x, int y) {
    return MAKELPARAM(x, y);
}

// A context over `w` with the test font and one button 120 x 40 at (100, 50) unless said
// otherwise; then the window's queue is emptied and what it received so far forgotten.
void* OneButton(Controls& c, e2e::TestWindow& w, int id, const char* caption,
                int logicalWidth = 1024, int logicalHeight = 768, int width = 120,
                int height = 40) {
    c.init(w.hwnd(), logicalWidth, logicalHeight, 0);
    c.setFont("IPAGothic", 16, 0);
    void* button = c.button(id, 100, 50, width, height, 1, caption);
    w.Pump();
    w.ClearReceived();
    return button;
}

// A press and a release at one client point, both sent.
void Click(e2e::TestWindow& w, int x, int y) {
    SendMessageA(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    SendMessageA(w.hwnd(), WM_LBUTTONUP, 0, At(x, y));
}

// The WM_COMMAND messages the host's own procedure received.
std::vector<e2e::Received> Commands(const e2e::TestWindow& w) {
    std::vector<e2e::Received> commands;
    for (const e2e::Received& r : w.received()) {
        if (r.message == WM_COMMAND)
            commands.push_back(r);
    }
    return commands;
}

E2E_TEST(ButtonClickPostsOneCommandThatReachesTheHostProcedure) {
    Controls c;
    if (!c.ok())
        return;
    e2e::TestWindow w(1024, 768);
    E2E_CHECK(OneButton(c, w, 42, "OK") != nullptr);
    E2E_CHECK(GetWindowLongPtrA(w.hwnd(), GWLP_WNDPROC) !=
              reinterpret_cast<LONG_PTR>(e2e::TestWindow::OwnProcedure()));

    SendMessageA(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, At(150, 70));
    E2E_CHECK_EQ(w.CountOf(WM_LBUTTONDOWN), 0);  // the button consumed the press
    E2E_CHECK_EQ(c.activeId(), 42);
    PostMessageA(w.hwnd(), WM_LBUTTONUP, 0, At(150, 70));
    w.Pump();
    const std::vector<e2e::Received> commands = Commands(w);
    E2E_CHECK_EQ(commands.size(), 1);
    if (commands.size() == 1) {
        E2E_CHECK_EQ(commands[0].wParam, 42);
        E2E_CHECK_EQ(commands[0].lParam, 0);
    }
    E2E_CHECK_EQ(c.activeId(), 0);
    c.coda();
}

E2E_TEST(ButtonReleasedOutsidePostsNothingAndKeepsTheFocus) {
    Controls c;
    if (!c.ok())
        return;
    e2e::TestWindow w(1024, 768);
    OneButton(c, w, 7, "OK");
    SendMessageA(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, At(150, 70));
    SendMessageA(w.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, At(600, 400));
    PostMessageA(w.hwnd(), WM_LBUTTONUP, 0, At(600, 400));
    w.Pump();
    E2E_CHECK_EQ(Commands(w).size(), 0);
    E2E_CHECK_EQ(c.activeId(), 7);
    c.coda();
}

E2E_TEST(UnconsumedMessagesReachTheHostProcedureUnchanged) {
    Controls c;
    if (!c.ok())
        return;
    e2e::TestWindow w(1024, 768);
    OneButton(c, w, 7, "OK");

    // A click on empty space, sent, and a host message of its own, sent and posted.
    Click(w, 700, 500);
    const LRESULT answer = SendMessageA(w.hwnd(), WM_USER + 7, 0x1234, 0x56789A);
    PostMessageA(w.hwnd(), WM_USER + 8, 0xBEEF, -2);
    w.Pump();
    E2E_CHECK_EQ(answer, e2e::TestWindow::kOwnResult);
    struct Want {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } wants[] = {{WM_LBUTTONDOWN, MK_LBUTTON, At(700, 500)},
                 {WM_LBUTTONUP, 0, At(700, 500)},
                 {WM_USER + 7, 0x1234, 0x56789A},
                 {WM_USER + 8, 0xBEEF, -2}};
    for (const Want& want : wants) {
        int seen = 0;
        for (const e2e::Received& r : w.received()) {
            if (r.message == want.message) {
                ++seen;
                E2E_CHECK_EQ(r.wParam, want.wParam);
                E2E_CHECK_EQ(r.lParam, want.lParam);
            }
        }
        E2E_CHECK_EQ(seen, 1);
    }
    E2E_CHECK_EQ(Commands(w).size(), 0);
    c.coda();
}

// A client area twice the logical size: client (200, 100) is logical (100, 50).
E2E_TEST(ClickIsHitTestedInTheLogicalSpace) {
    Controls c;
    if (!c.ok())
        return;
    e2e::TestWindow w(1024, 768);
    OneButton(c, w, 3, "", 512, 384, 20, 20);
    // Just outside: client (199, 99) is logical (99, 49).
    Click(w, 199, 99);
    w.Pump();
    E2E_CHECK_EQ(Commands(w).size(), 0);
    Click(w, 200, 100);
    w.Pump();
    E2E_CHECK_EQ(Commands(w).size(), 1);
    c.coda();
}

// DxCoda gives the host's procedure back, so a second context over the window hooks it afresh
// (and a message is not handed from the library's procedure to itself without end).
E2E_TEST(InitCodaInitOnOneWindowKeepsControlsWorking) {
    Controls c;
    if (!c.ok())
        return;
    e2e::TestWindow w(1024, 768);
    c.init(w.hwnd(), 1024, 768, 0);
    c.button(1, 100, 50, 120, 40, 1, "one");
    c.coda();
    E2E_CHECK(GetWindowLongPtrA(w.hwnd(), GWLP_WNDPROC) ==
              reinterpret_cast<LONG_PTR>(e2e::TestWindow::OwnProcedure()));

    E2E_CHECK(OneButton(c, w, 2, "two") != nullptr);
    E2E_CHECK_EQ(SendMessageA(w.hwnd(), WM_USER + 1, 0, 0), e2e::TestWindow::kOwnResult);
    E2E_CHECK_EQ(w.CountOf(WM_USER + 1), 1);
    Click(w, 150, 70);
    w.Pump();
    const std::vector<e2e::Received> commands = Commands(w);
    E2E_CHECK_EQ(commands.size(), 1);
    if (!commands.empty())
        E2E_CHECK_EQ(commands[0].wParam, 2);
    E2E_CHECK_EQ(c.send(1, TAVRO_CMD_DESTROY, 0), TAVRO_SEND_NO_CONTROL);
    c.coda();
}

bool Grey(uint32_t pixel, int level) {
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return std::abs(r - level) <= 4 && std::abs(g - level) <= 4 && std::abs(b - level) <= 4;
}

// The dark caption ink inside a box: its bounds, inclusive.
struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
Ink InkIn(const e2e::Image& image, int x0, int y0, int x1, int y1) {
    Ink ink;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (((image.At(x, y) >> 8) & 0xFF) < 0x40) {
                ink.left = x < ink.left ? x : ink.left;
                ink.right = x > ink.right ? x : ink.right;
                ink.top = y < ink.top ? y : ink.top;
                ink.bottom = y > ink.bottom ? y : ink.bottom;
            }
        }
    }
    return ink;
}

// Over black, each layer is its colour times its alpha 0xC0: shadow 0x80 gives 0x60, the bevel's
// 0xE0 gives 0xA8 and the face's 0xC0 gives 0x90.
E2E_TEST(ButtonPixelsAtRestAndPushedIn) {
    Controls c;
    if (!c.ok())
        return;
    e2e::TestWindow w(1024, 768);
    c.init(w.hwnd(), 1024, 768, 0);
    c.setFont("IPAGothic", 16, 0);
    c.button(5, 100, 100, 120, 40, 1, "OK");
    const int shadow = 0x60, bevel = 0xA8, face = 0x90;

    const e2e::Image rest = c.Capture(0, 0, 0);
    E2E_CHECK(!rest.empty());
    if (rest.empty()) {
        c.coda();
        return;
    }
    E2E_CHECK(Grey(rest.At(100, 100), bevel));  // lit top-left
    E2E_CHECK(Grey(rest.At(101, 120), bevel));
    E2E_CHECK(Grey(rest.At(219, 120), shadow));  // shadowed right and bottom
    E2E_CHECK(Grey(rest.At(160, 139), shadow));
    E2E_CHECK(Grey(rest.At(104, 104), face));
    E2E_CHECK(Grey(rest.At(99, 99), 0) && Grey(rest.At(220, 140), 0));
    // The caption is centred on the face, (100 + 218) / 2 and (100 + 138) / 2.
    const Ink at = InkIn(rest, 102, 102, 218, 138);
    E2E_CHECK(at.right >= at.left);
    E2E_CHECK(std::abs((at.left + at.right) / 2 - 159) <= 2);
    E2E_CHECK(std::abs((at.top + at.bottom) / 2 - 119) <= 3);

    SendMessageA(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, At(150, 120));
    const e2e::Image pushed = c.Capture(0, 0, 0);
    if (!pushed.empty()) {
        E2E_CHECK(Grey(pushed.At(100, 100), shadow));  // shadow top-left now
        E2E_CHECK(Grey(pushed.At(101, 120), shadow));
        E2E_CHECK(Grey(pushed.At(219, 120), bevel));  // lit right and bottom
        E2E_CHECK(Grey(pushed.At(160, 139), bevel));
        E2E_CHECK(Grey(pushed.At(104, 104), face));
        // The caption moves with the face, 2 px right and down.
        const Ink moved = InkIn(pushed, 102, 102, 218, 138);
        E2E_CHECK_EQ(moved.left - at.left, 2);
        E2E_CHECK_EQ(moved.top - at.top, 2);
    }
    E2E_CHECK(!pushed.empty());
    SendMessageA(w.hwnd(), WM_LBUTTONUP, 0, At(150, 120));
    c.coda();
}

}  // namespace
