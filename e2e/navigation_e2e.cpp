// Keyboard and gamepad navigation on a real window: a title screen (a name box, a static and an
// editable combo, Start and Quit buttons) driven by Tab with the focus mark read back in pixels,
// Enter in the name box and a combo chosen by keys coming back as posted notifications, the same
// screen driven by DxControlNavigate, and the keys reaching the host with the options off.
#include <cstdlib>
#include <string>
#include <vector>

#include "frame.h"
#include "harness.h"
#include "window.h"

namespace {

constexpr int kName = 1, kColour = 2, kCity = 3, kStart = 4, kQuit = 5;
// The Start button at (100, 170), 100 x 32: its focus mark is a band two pixels wide inside the
// face, from x = 102 to 104 on the left side.
constexpr int kMarkX = 103, kMarkY = 186;
constexpr uint32_t kMark = 0x2040C0;
// Over black the face's middle, 0xC0C0C0C0, is 0x909090.
constexpr uint32_t kFace = 0x909090;

struct Exports : e2e::Frame {
    decltype(&DxSetFont) setFont = E2E_EXPORT(DxSetFont);
    decltype(&DxControlCreateButton) button = E2E_EXPORT(DxControlCreateButton);
    decltype(&DxControlCreateEdit) edit = E2E_EXPORT(DxControlCreateEdit);
    decltype(&DxControlCreateStaticCombox) combo = E2E_EXPORT(DxControlCreateStaticCombox);
    decltype(&DxControlCreateEditCombox) editCombo = E2E_EXPORT(DxControlCreateEditCombox);
    decltype(&DxControlSendHandle) send = E2E_EXPORT(DxControlSendHandle);
    decltype(&DxControlGetActiveID) activeId = E2E_EXPORT(DxControlGetActiveID);
    decltype(&DxControlSetActiveID) setActiveId = E2E_EXPORT(DxControlSetActiveID);
    decltype(&DxControlSetOptions) setOptions = E2E_EXPORT(DxControlSetOptions);
    decltype(&DxControlNavigate) navigate = E2E_EXPORT(DxControlNavigate);
    bool ok() const {
        return Frame::ok() && setFont && button && edit && combo && editCombo && send && activeId &&
               setActiveId && setOptions && navigate;
    }
};

bool Near(uint32_t pixel, uint32_t rgb, int tolerance = 6) {
    for (int shift : {0, 8, 16}) {
        const int a = (pixel >> shift) & 0xFF, b = (rgb >> shift) & 0xFF;
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

class TitleScreen {
  public:
    TitleScreen() : w(1024, 768) {
        ready = c.ok();
        if (!ready)
            return;
        c.init(w.hwnd(), 1024, 768, 0);
        c.setFont("IPAGothic", 16, 0);
        handles[kName] = c.edit(kName, 100, 40, 160, 24, 1);
        handles[kColour] = c.combo(kColour, 100, 80, 160, 22, 1, "red\ngreen\nblue");
        handles[kCity] = c.editCombo(kCity, 100, 120, 160, 22, 1, "Kyoto\nOsaka");
        handles[kStart] = c.button(kStart, 100, 170, 100, 32, 1, "Start");
        handles[kQuit] = c.button(kQuit, 220, 170, 100, 32, 1, "Exit");
        for (int id = kName; id <= kQuit; ++id)
            ready = ready && handles[id] != nullptr;
        E2E_CHECK(ready);
        w.Pump();
        w.ClearReceived();
    }
    ~TitleScreen() {
        if (c.ok())
            c.coda();
    }

    void Key(WPARAM key, UINT down = WM_KEYDOWN, LPARAM flags = 0) {
        SendMessageA(w.hwnd(), down, key, 1 | flags);
        SendMessageA(w.hwnd(), down == WM_KEYDOWN ? WM_KEYUP : WM_SYSKEYUP, key,
                     0xC0000001 | flags);
    }
    // The pixel of the Start button's focus mark in a frame drawn now.
    uint32_t MarkPixel() {
        const e2e::Image image = c.Capture(0, 0, 0);
        return image.empty() ? 0xFFFFFFFFu : image.At(kMarkX, kMarkY) & 0xFFFFFF;
    }
    std::string Text(int id) {
        const int length = c.send(id, TAVRO_CMD_GET_TEXT_LENGTH, 0);
        if (length < 0 || length > 200)
            return "<bad length>";
        std::string text(static_cast<size_t>(length) + 1, '\x7f');
        if (c.send(id, TAVRO_CMD_GET_TEXT, reinterpret_cast<intptr_t>(&text[0])) != 0)
            return "<failed>";
        text.resize(static_cast<size_t>(length));
        return text;
    }
    // The WM_COMMAND messages the host received since the window's record was last cleared,
    // queued ones included.
    std::vector<e2e::Received> Commands() {
        w.Pump();
        std::vector<e2e::Received> commands;
        for (const e2e::Received& r : w.received()) {
            if (r.message == WM_COMMAND)
                commands.push_back(r);
        }
        return commands;
    }
    // Shift+Tab, with Shift held in the thread's keyboard state as GetKeyState reads it.
    void ShiftTab() {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys);
        Key(VK_TAB);
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    }
    // Whether commands is exactly one notification of that code from control id.
    bool OneNotification(const std::vector<e2e::Received>& commands, int id, int code) {
        return commands.size() == 1 && commands[0].wParam == MAKEWPARAM(id, code) &&
               commands[0].lParam == reinterpret_cast<LPARAM>(handles[id]);
    }

    Exports c;
    e2e::TestWindow w;
    void* handles[kQuit + 1] = {};
    bool ready = false;
};

E2E_TEST(TabThroughATitleScreenWithTheFocusMarkInPixels) {
    TitleScreen t;
    if (!t.ready)
        return;
    E2E_CHECK(Near(t.MarkPixel(), kFace));  // no mark before the option
    E2E_CHECK_EQ(t.c.setOptions(TAVRO_OPT_KEYBOARD), 0);
    const int order[] = {kName, kColour, kCity, kStart, kQuit, kName};
    for (int id : order) {
        t.Key(VK_TAB);
        E2E_CHECK_EQ(t.c.activeId(), id);
        const uint32_t pixel = t.MarkPixel();
        E2E_CHECK(id == kStart ? Near(pixel, kMark) : Near(pixel, kFace));
    }
    E2E_CHECK_EQ(t.w.CountOf(WM_KEYDOWN), 0);  // Tab went no further
    // Shift+Tab goes back; the mark follows.
    t.ShiftTab();
    E2E_CHECK_EQ(t.c.activeId(), kQuit);
    t.ShiftTab();
    E2E_CHECK_EQ(t.c.activeId(), kStart);
    E2E_CHECK(Near(t.MarkPixel(), kMark));
    // Space clicks the focused button as a mouse click would; the focus stays.
    t.Key(VK_SPACE);
    const std::vector<e2e::Received> commands = t.Commands();
    E2E_CHECK_EQ(commands.size(), 1);
    if (commands.size() == 1) {
        E2E_CHECK_EQ(commands[0].wParam, kStart);
        E2E_CHECK_EQ(commands[0].lParam, 0);
    }
    E2E_CHECK_EQ(t.c.activeId(), kStart);
}

E2E_TEST(EnterInTheNameBoxPostsNotifyEnter) {
    TitleScreen t;
    if (!t.ready)
        return;
    E2E_CHECK_EQ(t.c.setOptions(TAVRO_OPT_NOTIFY), 0);
    t.c.setActiveId(kName);
    SendMessageA(t.w.hwnd(), WM_CHAR, 'A', 1);
    E2E_CHECK(t.OneNotification(t.Commands(), kName, TAVRO_NOTIFY_CHANGE));
    t.w.ClearReceived();
    t.Key(VK_RETURN);
    SendMessageA(t.w.hwnd(), WM_CHAR, '\r', 1);
    E2E_CHECK(t.OneNotification(t.Commands(), kName, TAVRO_NOTIFY_ENTER));
    E2E_CHECK_EQ(t.w.CountOf(WM_KEYDOWN), 0);  // the key is still consumed
    t.w.ClearReceived();
    // A text set by the host posts nothing; the limit holds a name to eight characters.
    E2E_CHECK_EQ(t.c.send(kName, TAVRO_CMD_SET_LIMIT, 8), TAVRO_SEND_OK);
    t.c.send(kName, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>("Alexandria"));
    E2E_CHECK_EQ(t.Commands().size(), 0);
    E2E_CHECK(t.Text(kName) == "Alexandr");
    E2E_CHECK_EQ(t.c.send(kStart, TAVRO_CMD_SET_LIMIT, 8), TAVRO_SEND_UNSUPPORTED);
}

E2E_TEST(AComboChosenWithTheKeyboardPostsNotifyChoice) {
    TitleScreen t;
    if (!t.ready)
        return;
    t.c.setOptions(TAVRO_OPT_KEYBOARD | TAVRO_OPT_NOTIFY);
    t.Key(VK_TAB);
    t.Key(VK_TAB);
    E2E_CHECK_EQ(t.c.activeId(), kColour);
    t.Key(VK_DOWN, WM_SYSKEYDOWN, 1 << 29);  // Alt+Down opens the list
    E2E_CHECK_EQ(t.Commands().size(), 0);
    E2E_CHECK_EQ(t.w.CountOf(WM_SYSKEYDOWN), 0);
    t.Key(VK_RETURN);  // chooses the highlighted first row
    E2E_CHECK(t.OneNotification(t.Commands(), kColour, TAVRO_NOTIFY_CHOICE));
    E2E_CHECK(t.Text(kColour) == "red");
    t.w.ClearReceived();
    t.Key(VK_F4);
    t.Key(VK_DOWN);
    E2E_CHECK(t.OneNotification(t.Commands(), kColour, TAVRO_NOTIFY_CHOICE));
    E2E_CHECK(t.Text(kColour) == "green");
    E2E_CHECK_EQ(t.w.CountOf(WM_KEYDOWN), 0);
}

E2E_TEST(NavigateDrivesTheSameScreen) {
    TitleScreen t;
    if (!t.ready)
        return;
    t.c.setOptions(TAVRO_OPT_NOTIFY);
    E2E_CHECK_EQ(t.c.navigate(TAVRO_NAV_DOWN), kName);  // from no focus: the first control
    E2E_CHECK_EQ(t.c.navigate(TAVRO_NAV_DOWN), kColour);
    E2E_CHECK_EQ(t.c.navigate(TAVRO_NAV_ACTIVATE), kColour);  // opens the list
    E2E_CHECK_EQ(t.c.navigate(TAVRO_NAV_DOWN), kColour);      // the second row highlighted
    E2E_CHECK(t.Text(kColour).empty());
    E2E_CHECK_EQ(t.c.navigate(TAVRO_NAV_ACTIVATE), kColour);  // chosen
    E2E_CHECK(t.Text(kColour) == "green");
    E2E_CHECK(t.OneNotification(t.Commands(), kColour, TAVRO_NOTIFY_CHOICE));
    t.w.ClearReceived();
    E2E_CHECK_EQ(t.c.navigate(TAVRO_NAV_DOWN), kCity);
    E2E_CHECK_EQ(t.c.navigate(TAVRO_NAV_DOWN), kStart);
    E2E_CHECK(Near(t.MarkPixel(), kMark));  // navigated to: marked without the option
    E2E_CHECK_EQ(t.c.navigate(TAVRO_NAV_RIGHT), kQuit);
    E2E_CHECK(Near(t.MarkPixel(), kFace));
    E2E_CHECK_EQ(t.c.navigate(TAVRO_NAV_PREV), kStart);
    E2E_CHECK_EQ(t.c.navigate(TAVRO_NAV_ACTIVATE), kStart);
    const std::vector<e2e::Received> commands = t.Commands();
    E2E_CHECK_EQ(commands.size(), 1);
    if (commands.size() == 1)
        E2E_CHECK_EQ(commands[0].wParam, kStart);
    E2E_CHECK_EQ(t.c.navigate(TAVRO_NAV_CANCEL), 0);
    E2E_CHECK(Near(t.MarkPixel(), kFace));
    E2E_CHECK_EQ(t.c.navigate(99), TAVRO_E_FAIL);
}

E2E_TEST(TheHostReceivesTabEnterAndSpaceWithTheOptionOff) {
    TitleScreen t;
    if (!t.ready)
        return;
    t.c.setActiveId(kStart);
    for (WPARAM key : {VK_TAB, VK_RETURN, VK_SPACE}) {
        t.w.ClearReceived();
        t.Key(key);
        SendMessageA(t.w.hwnd(), WM_CHAR, key, 1);
        E2E_CHECK_EQ(t.w.CountOf(WM_KEYDOWN), 1);
        E2E_CHECK_EQ(t.w.CountOf(WM_KEYUP), 1);
        E2E_CHECK_EQ(t.w.CountOf(WM_CHAR), 1);
    }
    E2E_CHECK_EQ(t.c.activeId(), kStart);
    E2E_CHECK_EQ(t.Commands().size(), 0);
    E2E_CHECK(Near(t.MarkPixel(), kFace));
}

}  // namespace
