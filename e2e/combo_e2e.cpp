// A static combo box on a real window under real messages: the list opens by its button and is
// drawn (frame, background, highlighted row, row text), hover moves the highlight, a wheel
// message at screen coordinates scrolls three rows, a click on a row chooses it, Up and Down
// change the text, Escape and a click elsewhere close the list, the thumb and the arrows scroll
// it, and the host's own procedure gets what the combo does not consume, once. Every test runs
// unscaled (a 1024 x 768 display and logical space) and with a client area twice the logical
// size (640 x 480 over 320 x 240): the same logical clicks hit the same rows.
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame.h"
#include "harness.h"
#include "window.h"

namespace {

constexpr int kId = 31;
// Twelve names, ASCII and Shift-JIS: 9 rows show, the scroll bar goes from 0 to 3.
constexpr const char* kItems =
    "Red\r\n\x82\xa0\x82\xa2\r\nBlue\n\x90\xc2\n\nGreen\n\x83\x65\x83\x4c\x83\x58\x83\x67\n"
    "Item 7\nItem 8\nItem 9\nItem 10\nItem 11\nItem 12\r\n";
const char* const kNames[] = {"Red",     "\x82\xa0\x82\xa2",
                              "Blue",    "\x90\xc2",
                              "Green",   "\x83\x65\x83\x4c\x83\x58\x83\x67",
                              "Item 7",  "Item 8",
                              "Item 9",  "Item 10",
                              "Item 11", "Item 12"};

// The combo at logical (40, 30), 160 x 22: text box 40 .. 178, button 178 .. 200. Its list:
// (40, 52) to (200, 198), 9 rows of 16 px from y = 53 inside a 1 px frame, the scroll bar at
// x = 184 .. 200 (arrows 52 .. 68 and 182 .. 198, the track between).
constexpr int kButtonX = 189, kButtonY = 41;
constexpr int kRowX = 150;
int RowY(int row) {
    return 53 + 16 * row + 8;
}

struct ComboExports : e2e::Frame {
    decltype(&DxSetFont) setFont = E2E_EXPORT(DxSetFont);
    decltype(&DxControlCreateStaticCombox) combo = E2E_EXPORT(DxControlCreateStaticCombox);
    decltype(&DxControlSendHandle) send = E2E_EXPORT(DxControlSendHandle);
    decltype(&DxControlGetActiveID) activeId = E2E_EXPORT(DxControlGetActiveID);
    bool ok() const { return Frame::ok() && setFont && combo && send && activeId; }
};

// A context over a window of 1024 x 768 (scale 1) or 640 x 480 (scale 2) client pixels with the
// logical space the client size over the scale, and the combo.
class Scene {
  public:
    explicit Scene(int scale) : s(scale), w(scale == 1 ? 1024 : 640, scale == 1 ? 768 : 480) {
        ready = c.ok();
        if (!ready)
            return;
        c.init(w.hwnd(), (scale == 1 ? 1024 : 640) / scale, (scale == 1 ? 768 : 480) / scale, 0);
        c.setFont("IPAGothic", 16, 0);
        ready = c.combo(kId, 40, 30, 160, 22, 1, kItems) != nullptr;
        E2E_CHECK(ready);
        w.Pump();
        w.ClearReceived();
    }
    ~Scene() {
        if (c.ok())
            c.coda();
    }

    // A client point of logical (x, y).
    LPARAM At(int x, int y) const { return MAKELPARAM(x * s, y * s); }
    void Move(int x, int y) { SendMessageA(w.hwnd(), WM_MOUSEMOVE, 0, At(x, y)); }
    // A click as the mouse makes it: over the point first, then press and release.
    void Click(int x, int y) {
        Move(x, y);
        SendMessageA(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
        SendMessageA(w.hwnd(), WM_LBUTTONUP, 0, At(x, y));
    }
    void Key(WPARAM key) {
        SendMessageA(w.hwnd(), WM_KEYDOWN, key, 1);
        SendMessageA(w.hwnd(), WM_KEYUP, key, 0xC0000001);
    }
    // A wheel turn as Windows sends it: the pointer in screen coordinates.
    void Wheel(int x, int y, int delta) {
        POINT p{x * s, y * s};
        ClientToScreen(w.hwnd(), &p);
        SendMessageA(w.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(p.x, p.y));
    }
    std::string Text() {
        const int length = c.send(kId, TAVRO_CMD_GET_TEXT_LENGTH, 0);
        if (length < 0 || length > 200)
            return "<bad length>";
        std::string text(static_cast<size_t>(length) + 1, '\x7f');
        if (c.send(kId, TAVRO_CMD_GET_TEXT, reinterpret_cast<intptr_t>(&text[0])) != 0)
            return "<failed>";
        text.resize(static_cast<size_t>(length));
        return text;
    }
    // The frame's pixel at logical (x, y) (a quad covers image pixels s x .. s x + s - 1 less the
    // half-pixel shift scaled: s x - s + 1 .. s x, so s x is inside both).
    uint32_t Pixel(const e2e::Image& image, int x, int y) const {
        return image.At(x * s, y * s) & 0xFFFFFF;
    }
    bool ListOpen() {
        const e2e::Image image = c.Capture(0, 0, 0);
        return !image.empty() && Pixel(image, kRowX, RowY(4)) != 0;
    }
    void OpenList() {
        Click(kButtonX, kButtonY);
        E2E_CHECK(ListOpen());
    }

    int s;
    ComboExports c;
    e2e::TestWindow w;
    bool ready = false;
};

bool Near(uint32_t pixel, uint32_t rgb, int tolerance = 6) {
    for (int shift : {0, 8, 16}) {
        const int a = (pixel >> shift) & 0xFF, b = (rgb >> shift) & 0xFF;
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

// Over black every layer is its colour times its alpha 0xC0.
constexpr uint32_t kFrame = 0x909090, kBackground = 0x606060, kHighlight = 0x0060BF;

// Pixels in the logical box that differ clearly from `ground`: the row's ink. A logical pixel x
// covers the image pixels s x - s + 1 .. s x (the half-pixel shift is scaled too).
int InkIn(const Scene& scene, const e2e::Image& image, int x0, int y0, int x1, int y1,
          uint32_t ground) {
    const int shift = scene.s - 1;
    int ink = 0;
    for (int y = y0 * scene.s - shift; y < y1 * scene.s - shift; ++y)
        for (int x = x0 * scene.s - shift; x < x1 * scene.s - shift; ++x)
            ink += Near(image.At(x, y) & 0xFFFFFF, ground, 24) ? 0 : 1;
    return ink;
}

#define COMBO_TEST(name)                                  \
    static void name(int scale);                          \
    E2E_TEST_ON(name##Unscaled, "1024x768") {             \
        name(1);                                          \
    }                                                     \
    E2E_TEST_ON(name##AtTwiceTheLogicalSize, "640x480") { \
        name(2);                                          \
    }                                                     \
    static void name(int scale)

COMBO_TEST(ComboButtonOpensTheListAndHoverMovesTheHighlight) {
    Scene scene(scale);
    if (!scene.ready)
        return;
    const e2e::Image closed = scene.c.Capture(0, 0, 0);
    E2E_CHECK(!closed.empty() && scene.Pixel(closed, kRowX, RowY(3)) == 0);
    scene.OpenList();
    E2E_CHECK_EQ(scene.c.activeId(), kId);
    E2E_CHECK_EQ(scene.w.CountOf(WM_LBUTTONDOWN), 0);  // the button's press was consumed
    const e2e::Image open = scene.c.Capture(0, 0, 0);
    if (open.empty())
        return;
    E2E_CHECK(Near(scene.Pixel(open, 40, 120), kFrame));
    E2E_CHECK(Near(scene.Pixel(open, kRowX, RowY(0)), kHighlight));  // row 0 is current
    E2E_CHECK(Near(scene.Pixel(open, kRowX, RowY(3)), kBackground));
    // Row text: light ink on the highlighted row, dark ink on the others, within the rows.
    E2E_CHECK(InkIn(scene, open, 43, 53, 120, 69, kHighlight) > 10);
    E2E_CHECK(InkIn(scene, open, 43, 69, 120, 85, kBackground) > 10);  // two-byte あい
    E2E_CHECK_EQ(InkIn(scene, open, 120, 69, 183, 85, kBackground), 0);

    scene.Move(kRowX, RowY(2));
    const e2e::Image hovered = scene.c.Capture(0, 0, 0);
    if (hovered.empty())
        return;
    E2E_CHECK(Near(scene.Pixel(hovered, kRowX, RowY(2)), kHighlight));
    E2E_CHECK(Near(scene.Pixel(hovered, kRowX, RowY(0)), kBackground));
    // The move is not consumed: the host gets it, once.
    E2E_CHECK_EQ(scene.w.CountOf(WM_MOUSEMOVE), 2);
}

COMBO_TEST(ComboWheelScrollsThreeRowsAndAClickChoosesTheRow) {
    Scene scene(scale);
    if (!scene.ready)
        return;
    scene.OpenList();
    scene.w.ClearReceived();
    scene.Wheel(kRowX, RowY(4), -120);
    E2E_CHECK_EQ(scene.w.CountOf(WM_MOUSEWHEEL), 1);
    scene.Click(kRowX, RowY(0));  // row 0 now shows item 3
    E2E_CHECK(scene.Text() == kNames[3]);
    E2E_CHECK(!scene.ListOpen());
    E2E_CHECK_EQ(scene.w.CountOf(WM_LBUTTONDOWN), 0);

    scene.Key(VK_DOWN);
    E2E_CHECK(scene.Text() == kNames[4]);
    scene.Key(VK_UP);
    scene.Key(VK_UP);
    E2E_CHECK(scene.Text() == kNames[2]);
    E2E_CHECK(!scene.ListOpen());
    E2E_CHECK_EQ(scene.w.CountOf(WM_KEYDOWN), 0);  // consumed
    E2E_CHECK_EQ(scene.w.CountOf(WM_KEYUP), 3);    // not the combo's: the host's, once each

    // Up and Down with the list open choose at once and close it.
    scene.OpenList();
    scene.Key(VK_DOWN);
    E2E_CHECK(scene.Text() == kNames[3]);
    E2E_CHECK(!scene.ListOpen());
}

COMBO_TEST(ComboEscapeAndAClickElsewhereCloseTheList) {
    Scene scene(scale);
    if (!scene.ready)
        return;
    scene.OpenList();
    scene.Key(VK_ESCAPE);
    E2E_CHECK(!scene.ListOpen());
    E2E_CHECK_EQ(scene.w.CountOf(WM_KEYDOWN), 0);
    scene.Key(VK_ESCAPE);  // closed: the host's
    E2E_CHECK_EQ(scene.w.CountOf(WM_KEYDOWN), 1);
    E2E_CHECK(scene.Text().empty());

    scene.OpenList();
    scene.w.ClearReceived();
    scene.Click(300, 220);
    E2E_CHECK(!scene.ListOpen());
    E2E_CHECK_EQ(scene.c.activeId(), 0);
    E2E_CHECK_EQ(scene.w.CountOf(WM_LBUTTONDOWN), 1);
    E2E_CHECK_EQ(scene.w.CountOf(WM_LBUTTONUP), 1);
    E2E_CHECK(scene.Text().empty());
}

COMBO_TEST(ComboThumbDragAndArrowClicksScrollTheList) {
    Scene scene(scale);
    if (!scene.ready)
        return;
    // The thumb: 68 .. 153 of the track 68 .. 182. Dragged 40 px down it passes the last
    // position; the release snaps it to 3.
    scene.OpenList();
    SendMessageA(scene.w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, scene.At(192, 100));
    SendMessageA(scene.w.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, scene.At(192, 120));
    SendMessageA(scene.w.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, scene.At(150, 140));
    SendMessageA(scene.w.hwnd(), WM_LBUTTONUP, 0, scene.At(150, 140));
    const e2e::Image dragged = scene.c.Capture(0, 0, 0);
    // The snapped thumb's lit top edge at 68 + 3 x 114 / 12 = 96.
    if (!dragged.empty())
        E2E_CHECK(Near(scene.Pixel(dragged, 190, 96), 0xA8A8A8));
    scene.Click(kRowX, RowY(0));
    E2E_CHECK(scene.Text() == kNames[3]);

    // Scrolled back by the upper arrow, twice, then down once by the lower one: position 2.
    scene.OpenList();
    scene.Click(192, 60);
    scene.Click(192, 60);
    scene.Click(192, 190);
    scene.Click(kRowX, RowY(0));
    E2E_CHECK(scene.Text() == kNames[2]);
    E2E_CHECK(!scene.ListOpen());
}

// The cell height GDI gives the test font asked for by a cell height of `cell` pixels, as the
// library asks for it.
int CellHeightOf(int cell) {
    HFONT font =
        CreateFontA(cell, 0, 0, 0, 0, 0, 0, 0, SHIFTJIS_CHARSET, OUT_TT_ONLY_PRECIS,
                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FIXED_PITCH | FF_MODERN, "IPAGothic");
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return tm.tmHeight;
}

// A font selected with a negative height (a cell height) gives rows of its cell height; without
// a current font nothing is made.
E2E_TEST(ComboRowsOfACellHeightAndNoComboWithoutAFont) {
    ComboExports c;
    if (!c.ok())
        return;
    e2e::TestWindow w(1024, 768);
    c.init(w.hwnd(), 1024, 768, 0);
    E2E_CHECK(c.combo(kId, 40, 30, 160, 22, 1, kItems) == nullptr);
    E2E_CHECK_EQ(c.send(kId, TAVRO_CMD_GET_TEXT_LENGTH, 0), TAVRO_SEND_NO_CONTROL);
    c.setFont("IPAGothic", -20, 0);
    E2E_CHECK(c.combo(kId, 40, 30, 160, 22, 1, kItems) != nullptr);
    SendMessageA(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kButtonX, kButtonY));
    SendMessageA(w.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(kButtonX, kButtonY));
    const e2e::Image image = c.Capture(0, 0, 0);
    if (!image.empty()) {
        int rows = 0;
        for (int y = 52; y < 198; ++y)
            rows += Near(image.At(kRowX, y) & 0xFFFFFF, kHighlight) ? 1 : 0;
        const int cell = CellHeightOf(20);
        E2E_CHECK(cell > 0);
        E2E_CHECK_EQ(rows, cell);
    }
    E2E_CHECK(!image.empty());
    c.coda();
}

}  // namespace
