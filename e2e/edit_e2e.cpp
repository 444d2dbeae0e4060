// The edit box on a real window under code page 932: typed characters (a two-byte character as
// two WM_CHAR messages) shown as glyphs with the caret after them, the caret blinking, Shift+Home
// with the key state the keyboard would set, the real clipboard both ways, mouse placement and
// drag selection, scrolling, the input method's composition window read back through IMM32, and
// key messages kept from the host while the box has the focus.
#include <windows.h>
// windows.h first: imm.h needs its types.
#include <imm.h>

#include <cstring>
#include <string>

#include "frame.h"
#include "harness.h"
#include "window.h"

namespace {

struct Edits : e2e::Frame {
    decltype(&DxSetFont) setFont = E2E_EXPORT(DxSetFont);
    decltype(&DxControlCreateEdit) edit = E2E_EXPORT(DxControlCreateEdit);
    decltype(&DxControlSendHandle) send = E2E_EXPORT(DxControlSendHandle);
    decltype(&DxControlGetActiveID) activeId = E2E_EXPORT(DxControlGetActiveID);
    decltype(&DxControlSetActiveID) setActiveId = E2E_EXPORT(DxControlSetActiveID);
    bool ok() const { return Frame::ok() && setFont && edit && send && activeId && setActiveId; }

    std::string Text(int id) {
        const int n = send(id, TAVRO_CMD_GET_TEXT_LENGTH, 0);
        if (n < 0)
            return "<failed>";
        std::string text(static_cast<size_t>(n) + 1, '\0');
        send(id, TAVRO_CMD_GET_TEXT, reinterpret_cast<intptr_t>(&text[0]));
        text.pop_back();
        return text;
    }
};

constexpr int kId = 9;
// Hiragana "a" and "i" in code page 932.
const std::string kHiraganaA = "\x82\xa0";
const std::string kHiraganaI = "\x82\xa2";

// A context of the given logical size over a 1024 x 768 window, the IPA Gothic font at 16
// pixels, and a focused edit box at (x, y), 200 x 24 logical pixels. A first frame is drawn so
// that the caret's clock starts from now.
bool FocusedEdit(Edits& c, e2e::TestWindow& w, int logicalWidth = 1024, int logicalHeight = 768,
                 int x = 100, int y = 50) {
    c.init(w.hwnd(), logicalWidth, logicalHeight, 0);
    c.setFont("IPAGothic", 16, 0);
    const bool made = c.edit(kId, x, y, 200, 24, 1) != nullptr;
    c.setActiveId(kId);
    w.Pump();
    w.ClearReceived();
    c.Capture(255, 255, 255);
    return made && c.activeId() == kId;
}

void Type(e2e::TestWindow& w, const std::string& bytes) {
    for (char ch : bytes)
        SendMessageA(w.hwnd(), WM_CHAR, static_cast<unsigned char>(ch), 1);
}

void KeyDown(e2e::TestWindow& w, int vk) {
    SendMessageA(w.hwnd(), WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
    SendMessageA(w.hwnd(), WM_KEYUP, static_cast<WPARAM>(vk), 1 | (3u << 30));
}

// Holds a key down in this thread's keyboard state, as the keyboard would, while it lives.
class HeldKey {
  public:
    explicit HeldKey(int vk) : vk_(vk) { Set(0x80); }
    ~HeldKey() { Set(0); }

  private:
    void Set(BYTE state) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[vk_] = state;
        SetKeyboardState(keys);
    }
    int vk_;
};

void Click(e2e::TestWindow& w, int x, int y) {
    SendMessageA(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(w.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

bool Dark(uint32_t p) {
    return ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
}

// The columns of the box's text band (rows top .. bottom) that are dark in `on` and not in
// `off`: where the caret is drawn in one frame and not the other.
struct Columns {
    int left = -1, right = -1, count = 0;
};
Columns CaretColumns(const e2e::Image& on, const e2e::Image& off, int x0, int x1, int top,
                     int bottom) {
    Columns cols;
    for (int x = x0; x < x1; ++x) {
        int rows = 0;
        for (int y = top; y < bottom; ++y) {
            if (Dark(on.At(x, y)) && !Dark(off.At(x, y)))
                ++rows;
        }
        if (rows >= (bottom - top) * 3 / 4) {
            cols.left = cols.left < 0 ? x : cols.left;
            cols.right = x;
            ++cols.count;
        }
    }
    return cols;
}

// The rightmost dark column of the text area, -1 when there is no ink.
int InkRight(const e2e::Image& image, int x0, int x1, int top, int bottom) {
    int right = -1;
    for (int y = top; y < bottom; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (Dark(image.At(x, y)) && x > right)
                right = x;
        }
    }
    return right;
}

// The box at (100, 50), 200 x 24: text area x 104 .. 296, caret band y 54 .. 70.
constexpr int kTextLeft = 104, kTextRight = 296, kBandTop = 54, kBandBottom = 70;

// A frame with the caret shown (right after `restart`, an edit that restarts its clock, the
// caret is drawn in the next frame whatever its time) and one with it hidden: frames are drawn
// until the picture changes, at most three seconds, since the caret's half-second phases are
// counted in frame time and a loaded machine draws slowly (a fixed wait can land in the next
// visible half). A frame first, so the clock's next step is only the time `restart` takes. Only
// the two frames compared are recorded.
struct Blink {
    e2e::Image shown, hidden;
};
template <typename Restart>
Blink CaptureBlink(Edits& c, Restart restart) {
    Blink b;
    c.Capture(255, 255, 255, {}, false);
    restart();
    b.shown = c.Capture(255, 255, 255);
    const DWORD start = GetTickCount();
    do {
        b.hidden = c.Capture(255, 255, 255, {}, false);
    } while (!b.shown.empty() && !b.hidden.empty() && b.hidden.pixels == b.shown.pixels &&
             GetTickCount() - start < 3000);
    e2e::RecordFrame(b.hidden);
    return b;
}

E2E_TEST(EditShowsTypedAsciiAndShiftJisWithTheCaretAfterThem) {
    Edits c;
    if (!c.ok())
        return;
    e2e::TestWindow w(1024, 768);
    E2E_CHECK(FocusedEdit(c, w));
    const Blink b = CaptureBlink(c, [&] { Type(w, "AB" + kHiraganaA); });
    E2E_CHECK(c.Text(kId) == "AB" + kHiraganaA);
    E2E_CHECK_EQ(c.send(kId, TAVRO_CMD_GET_TEXT_LENGTH, 0), 4);
    E2E_CHECK_EQ(w.CountOf(WM_CHAR), 0);  // the box consumed them
    E2E_CHECK(!b.shown.empty() && !b.hidden.empty());
    if (b.shown.empty() || b.hidden.empty()) {
        c.coda();
        return;
    }
    // Glyph ink in the text area, the caret a 2-pixel column right of it that blinks off.
    const int ink = InkRight(b.hidden, kTextLeft, kTextRight, kBandTop, kBandBottom);
    E2E_CHECK(ink > kTextLeft + 20);
    const Columns caret =
        CaretColumns(b.shown, b.hidden, kTextLeft, kTextRight, kBandTop, kBandBottom);
    E2E_CHECK_EQ(caret.count, 2);
    E2E_CHECK_EQ(caret.right - caret.left, 1);
    E2E_CHECK(caret.left > ink - 2);
    // Two 8-pixel letters and a 16-pixel character: the caret 32 pixels into the text area.
    E2E_CHECK_EQ(caret.left, kTextLeft + 32);
    c.coda();
}

E2E_TEST(EditBackspaceRemovesATwoByteCharacterWhole) {
    Edits c;
    if (!c.ok())
        return;
    e2e::TestWindow w(1024, 768);
    E2E_CHECK(FocusedEdit(c, w));
    Type(w, "A" + kHiraganaA + kHiraganaI);
    Type(w, "\b");
    E2E_CHECK(c.Text(kId) == "A" + kHiraganaA);
    Type(w, "\b");
    E2E_CHECK(c.Text(kId) == "A");
    c.coda();
}

E2E_TEST(EditShiftHomeSelectsShowsTheHighlightAndTypingReplacesIt) {
    Edits c;
    if (!c.ok())
        return;
    e2e::TestWindow w(1024, 768);
    E2E_CHECK(FocusedEdit(c, w));
    Type(w, "abc");
    {
        HeldKey shift(VK_SHIFT);
        KeyDown(w, VK_HOME);
    }
    const e2e::Image image = c.Capture(255, 255, 255);
    // The highlight 0xC00080C0 over the white background.
    int highlighted = 0;
    for (int x = kTextLeft; x < kTextLeft + 24 && !image.empty(); ++x) {
        const uint32_t p = image.At(x, kBandTop + 1);
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (r < 0x60 && g > 0x80 && g < 0xC0 && b > 0xB8)
            ++highlighted;
    }
    E2E_CHECK(highlighted >= 20);
    Type(w, "x");
    E2E_CHECK(c.Text(kId) == "x");
    c.coda();
}

// The CF_TEXT bytes up to the NUL or the end of the block.
std::string ClipboardText(HWND owner) {
    std::string text = "<none>";
    if (!OpenClipboard(owner))
        return "<not opened>";
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(h))) {
            const size_t size = GlobalSize(h);
            text.assign(p, strnlen(p, size));
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    return text;
}

bool PutOnClipboard(HWND owner, const std::string& bytes, bool withNul) {
    if (!OpenClipboard(owner))
        return false;
    EmptyClipboard();
    const size_t size = bytes.size() + (withNul ? 1 : 0);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    bool ok = false;
    if (h) {
        char* p = static_cast<char*>(GlobalLock(h));
        if (p) {
            memcpy(p, bytes.c_str(), size);
            GlobalUnlock(h);
            ok = SetClipboardData(CF_TEXT, h) != nullptr;
        }
        if (!ok)
            GlobalFree(h);
    }
    CloseClipboard();
    return ok;
}

E2E_TEST(EditCopiesAndPastesThroughTheRealClipboard) {
    Edits c;
    if (!c.ok())
        return;
    e2e::TestWindow w(1024, 768);
    E2E_CHECK(FocusedEdit(c, w));
    const std::string text = "a" + kHiraganaA + "b";
    Type(w, text);
    Type(w, "\x01\x03");  // Ctrl+A, Ctrl+C
    E2E_CHECK(ClipboardText(w.hwnd()) == text);
    KeyDown(w, VK_END);
    Type(w, "\x16");  // Ctrl+V
    E2E_CHECK(c.Text(kId) == text + text);

    // Text another program put there, with its NUL and without one.
    E2E_CHECK(PutOnClipboard(w.hwnd(), "x\r\n" + kHiraganaI, true));
    Type(w, "\x01\x16");
    E2E_CHECK(c.Text(kId) == "x\r\n" + kHiraganaI);
    E2E_CHECK(PutOnClipboard(w.hwnd(), "xyz", false));
    Type(w, "\x01\x16");
    // What the system hands out for such a block (Wine drops its last byte, taking it for the
    // missing NUL) is what is pasted, and nothing from past the block's end.
    const std::string pasted = c.Text(kId);
    E2E_CHECK(pasted == ClipboardText(w.hwnd()));
    E2E_CHECK(!pasted.empty() && std::string("xyz").compare(0, pasted.size(), pasted) == 0);
    c.coda();
}

// IPA Gothic's one-byte characters are 8 pixels wide at 16 pixels: a click o pixels into the
// text area lands before character o / 8.
E2E_TEST(EditClickPlacesTheCaretAndADragSelects) {
    Edits c;
    if (!c.ok())
        return;
    e2e::TestWindow w(1024, 768);
    E2E_CHECK(FocusedEdit(c, w));
    c.send(kId, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>("abcdefgh"));
    Click(w, kTextLeft + 26, 60);
    Type(w, "X");
    E2E_CHECK(c.Text(kId) == "abcXdefgh");
    Click(w, kTextLeft + 2, 60);
    Type(w, "Y");
    E2E_CHECK(c.Text(kId) == "YabcXdefgh");

    SendMessageA(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kTextLeft + 10, 60));
    E2E_CHECK(GetCapture() == w.hwnd());
    SendMessageA(w.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(kTextLeft + 42, 300));
    SendMessageA(w.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(kTextLeft + 42, 300));
    E2E_CHECK(GetCapture() != w.hwnd());
    Type(w, "Z");  // replaces "abcX"
    E2E_CHECK(c.Text(kId) == "YZdefgh");
    c.coda();
}

E2E_TEST(EditTypingPastTheRightEdgeScrollsToKeepTheCaretInView) {
    Edits c;
    if (!c.ok())
        return;
    e2e::TestWindow w(1024, 768);
    E2E_CHECK(FocusedEdit(c, w));
    Type(w, std::string(40, 'W'));
    E2E_CHECK_EQ(c.send(kId, TAVRO_CMD_GET_TEXT_LENGTH, 0), 40);
    Blink b = CaptureBlink(c, [&] { KeyDown(w, VK_END); });
    if (b.shown.empty() || b.hidden.empty()) {
        E2E_CHECK(false);
        c.coda();
        return;
    }
    // 40 characters are 320 pixels: scrolled, the caret is still inside the box, at the right
    // end of its 192-pixel text area.
    Columns caret =
        CaretColumns(b.shown, b.hidden, kTextLeft, kTextRight + 2, kBandTop, kBandBottom);
    E2E_CHECK_EQ(caret.count, 2);
    E2E_CHECK(caret.left > kTextRight - 24);
    // Home scrolls back: the caret at the left edge.
    b = CaptureBlink(c, [&] { KeyDown(w, VK_HOME); });
    caret = CaretColumns(b.shown, b.hidden, kTextLeft, kTextRight + 2, kBandTop, kBandBottom);
    E2E_CHECK_EQ(caret.left, kTextLeft);
    c.coda();
}

POINT CompositionPoint(HWND hwnd) {
    POINT p{-1, -1};
    if (HIMC imc = ImmGetContext(hwnd)) {
        COMPOSITIONFORM cf{};
        if (ImmGetCompositionWindow(imc, &cf))
            p = cf.ptCurrentPos;
        ImmReleaseContext(hwnd, imc);
    }
    return p;
}

void SetCompositionPoint(HWND hwnd, int x, int y) {
    if (HIMC imc = ImmGetContext(hwnd)) {
        COMPOSITIONFORM cf{};
        cf.dwStyle = CFS_POINT;
        cf.ptCurrentPos = POINT{x, y};
        ImmSetCompositionWindow(imc, &cf);
        ImmReleaseContext(hwnd, imc);
    }
}

// Client pixels of the caret's top-left corner: logical coordinates scaled by client size over
// logical size.
E2E_TEST(EditCompositionWindowSitsAtTheCaretAtBothSizes) {
    Edits c;
    if (!c.ok())
        return;
    // The caret's logical top-left corner before and after an 8-pixel letter.
    struct Case {
        int logicalWidth, logicalHeight, x, y;
        POINT atStart, afterA;
    } cases[] = {{1024, 768, 100, 50, {104, 54}, {112, 54}},  // client of the logical size
                 {512, 384, 50, 25, {54, 29}, {62, 29}}};     // client twice the logical size
    for (Case k : cases) {
        e2e::TestWindow w(1024, 768);
        // The window manager may trim a window that does not fit the screen: scale by the client
        // area the window really has.
        RECT client;
        GetClientRect(w.hwnd(), &client);
        for (POINT* q : {&k.atStart, &k.afterA}) {
            q->x = q->x * client.right / k.logicalWidth;
            q->y = q->y * client.bottom / k.logicalHeight;
        }
        E2E_CHECK(FocusedEdit(c, w, k.logicalWidth, k.logicalHeight, k.x, k.y));
        POINT p = CompositionPoint(w.hwnd());
        E2E_CHECK_EQ(p.x, k.atStart.x);
        E2E_CHECK_EQ(p.y, k.atStart.y);
        Type(w, "A");
        p = CompositionPoint(w.hwnd());
        E2E_CHECK_EQ(p.x, k.afterA.x);
        E2E_CHECK_EQ(p.y, k.afterA.y);
        // Moving the window (WM_WINDOWPOSCHANGED) places the composition window again.
        SetCompositionPoint(w.hwnd(), 1, 1);
        SetWindowPos(w.hwnd(), nullptr, 60, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        w.Pump();
        p = CompositionPoint(w.hwnd());
        E2E_CHECK_EQ(p.x, k.afterA.x);
        E2E_CHECK_EQ(p.y, k.afterA.y);
        c.coda();
    }
}

E2E_TEST(EditWithTheFocusKeepsKeyMessagesFromTheHost) {
    Edits c;
    if (!c.ok())
        return;
    e2e::TestWindow w(1024, 768);
    E2E_CHECK(FocusedEdit(c, w));
    KeyDown(w, 'A');
    KeyDown(w, VK_TAB);
    KeyDown(w, VK_ESCAPE);
    E2E_CHECK_EQ(w.CountOf(WM_KEYDOWN), 0);
    E2E_CHECK_EQ(w.CountOf(WM_KEYUP), 0);
    Click(w, 700, 500);  // elsewhere: the focus goes
    E2E_CHECK_EQ(c.activeId(), 0);
    KeyDown(w, 'A');
    E2E_CHECK_EQ(w.CountOf(WM_KEYDOWN), 1);
    E2E_CHECK_EQ(w.CountOf(WM_KEYUP), 1);
    c.coda();
}

}  // namespace
