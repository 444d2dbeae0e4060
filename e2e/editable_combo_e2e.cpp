// The editable combo box on a real window: Down replaces typed text with the next item, the
// button opens the list (drawn under the combo), and a click on a row replaces the text and
// closes the list.
#include <cstdlib>
#include <string>

#include "frame.h"
#include "harness.h"
#include "window.h"

namespace {

constexpr int kId = 41;
constexpr const char* kItems = "Tokyo\r\n\x91\xe5\x8d\xe3\nNagoya\n";  // 大阪 (Osaka) second

// The combo at (100, 50), 200 x 24: text part 100 .. 276, button 276 .. 300; its list from
// y = 74, rows of 16 pixels from y = 75 inside a 1-pixel frame.
constexpr int kButtonX = 288, kButtonY = 62;
int RowY(int row) {
    return 75 + 16 * row + 8;
}

struct ComboExports : e2e::Frame {
    decltype(&DxSetFont) setFont = E2E_EXPORT(DxSetFont);
    decltype(&DxControlCreateEditCombox) combo = E2E_EXPORT(DxControlCreateEditCombox);
    decltype(&DxControlSendHandle) send = E2E_EXPORT(DxControlSendHandle);
    decltype(&DxControlGetActiveID) activeId = E2E_EXPORT(DxControlGetActiveID);
    bool ok() const { return Frame::ok() && setFont && combo && send && activeId; }

    std::string Text() {
        const int n = send(kId, TAVRO_CMD_GET_TEXT_LENGTH, 0);
        if (n < 0)
            return "<failed>";
        std::string text(static_cast<size_t>(n) + 1, '\0');
        send(kId, TAVRO_CMD_GET_TEXT, reinterpret_cast<intptr_t>(&text[0]));
        text.pop_back();
        return text;
    }
};

void Click(e2e::TestWindow& w, int x, int y) {
    SendMessageA(w.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    SendMessageA(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(w.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The list's grey background (0xC0808080 over black) below its items, or black while closed.
bool ListShown(const e2e::Image& image) {
    const uint32_t p = image.At(150, RowY(6));
    const int g = (p >> 8) & 0xFF;
    return std::abs(g - 0x60) <= 6;
}

E2E_TEST(EditComboDownButtonAndRowClickReplaceTheText) {
    ComboExports c;
    if (!c.ok())
        return;
    e2e::TestWindow w(1024, 768);
    c.init(w.hwnd(), 1024, 768, 0);
    c.setFont("IPAGothic", 16, 0);
    E2E_CHECK(c.combo(kId, 100, 50, 200, 24, 1, kItems) != nullptr);
    w.Pump();

    // A click on the text part focuses it; typed text, then Down: the next item (row 0 -> 1).
    Click(w, 150, 62);
    E2E_CHECK_EQ(c.activeId(), kId);
    for (char ch : std::string("abc"))
        SendMessageA(w.hwnd(), WM_CHAR, static_cast<unsigned char>(ch), 1);
    E2E_CHECK(c.Text() == "abc");
    SendMessageA(w.hwnd(), WM_KEYDOWN, VK_DOWN, 1);
    E2E_CHECK(c.Text() == "\x91\xe5\x8d\xe3");

    E2E_CHECK(!ListShown(c.Capture(0, 0, 0)));
    Click(w, kButtonX, kButtonY);
    E2E_CHECK(ListShown(c.Capture(0, 0, 0)));
    Click(w, 150, RowY(2));
    E2E_CHECK(c.Text() == "Nagoya");
    E2E_CHECK(!ListShown(c.Capture(0, 0, 0)));
    E2E_CHECK_EQ(c.activeId(), kId);
    c.coda();
}

}  // namespace
