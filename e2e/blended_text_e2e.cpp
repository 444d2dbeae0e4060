// Text drawn with blending on a real device: frames of every way of drawing a line (plain,
// centred, turned, scaled, outlined and shadowed, control captions and rows) in each blend mode,
// recorded for scripts/compare-frames.sh, and what a blended glyph's depth hides once the host
// flushes mid-frame.
#include <cstdlib>
#include <functional>

#include "frame.h"
#include "ink.h"

namespace {

const char kFace[] = "IPAGothic";
constexpr int kHeight = 16;
constexpr float kPi = 3.14159265f;
// Spaces, an ideographic space and two-byte characters between the ink.
const char kLine[] = "Tavro \x83\x65\x83\x4c\x81\x40\x83\x58\x83\x67 2D  gj|";

struct Blended : e2e::Frame {
    decltype(&DxSetFont) setFont = E2E_EXPORT(DxSetFont);
    decltype(&DxPlainMes) plain = E2E_EXPORT(DxPlainMes);
    decltype(&DxCenterMes) center = E2E_EXPORT(DxCenterMes);
    decltype(&DxRotateMes) rotate = E2E_EXPORT(DxRotateMes);
    decltype(&DxGMode) mode = E2E_EXPORT(DxGMode);
    decltype(&DxGFill) fill = E2E_EXPORT(DxGFill);
    decltype(&DxGExecute) execute = E2E_EXPORT(DxGExecute);
    decltype(&DxControlCreateButton) button = E2E_EXPORT(DxControlCreateButton);
    decltype(&DxControlCreateStaticCombox) combo = E2E_EXPORT(DxControlCreateStaticCombox);
    decltype(&DxControlCreateEdit) edit = E2E_EXPORT(DxControlCreateEdit);
    decltype(&DxControlSendHandle) send = E2E_EXPORT(DxControlSendHandle);
    decltype(&DxSetMesOutline) outline = E2E_EXPORT(DxSetMesOutline);
    decltype(&DxSetMesShadow) shadow = E2E_EXPORT(DxSetMesShadow);
    bool ok() const {
        return Frame::ok() && setFont && plain && center && rotate && mode && fill && execute &&
               button && combo && edit && send && outline && shadow;
    }
};

bool Lit(const e2e::Image& image) {
    for (uint32_t p : image.pixels) {
        if ((p & 0xFFFFFFu) != 0)
            return true;
    }
    return false;
}

}  // namespace

// Every form of a line in blend modes 0, 1 and 2, the controls' text, and lines on a stretched
// logical screen: the frames of two builds must agree pixel for pixel. On black, as the 32- and
// 64-bit rasterisers blend over a colour a few levels apart.
E2E_TEST(BlendedTextInEveryFormAndTheControlsText) {
    Blended t;
    if (!t.ok())
        return;
    e2e::TestWindow window(1024, 768);
    t.init(window.hwnd(), 1024, 768, 0);
    E2E_CHECK_EQ(t.setFont(kFace, kHeight, 0), 0);
    struct Mode {
        int mode, alpha;
    } modes[] = {{0, 255}, {1, 255}, {1, 150}, {2, 255}, {2, 90}};
    const float angles[] = {0.3f, 1.0f, kPi / 2, -2.2f, kPi, 5.5f};
    const int sizes[] = {9, 13, 16, 24, 31, 40};
    for (const Mode& m : modes) {
        const e2e::Image image = t.Capture(0, 0, 0, [&] {
            t.mode(m.mode, m.alpha);
            t.plain(kLine, 20, 10, 0.5f, 255, 255, 255, 255);
            t.plain(kLine, 520, 10, 0.5f, 255, 80, 20, 160);
            t.center(kLine, 512, 60, 0.5f, 255, 255, 255, 255);
            t.center(kLine, 511, 90, 0.5f, 100, 255, 200, 255);
            for (int i = 0; i < 6; ++i) {
                t.rotate(kLine, 260, 140 + 40 * i, 0.5f, -1, angles[i], 255, 255, 255, 255);
                t.rotate(kLine, 760, 140 + 40 * i, 0.5f, sizes[i], 0.0f, 255, 255, 255, 255);
                t.rotate(kLine, 512, 400 + 55 * i, 0.5f, sizes[i], angles[i], 255, 255, 200, 255);
            }
        });
        E2E_CHECK(Lit(image));
        // Outlined and shadowed: each outline and shadow over its own ink, the glyphs over theirs.
        const e2e::Image styled = t.Capture(0, 0, 0, [&] {
            t.mode(m.mode, m.alpha);
            for (int width = 1; width <= 4; ++width) {
                t.outline(width, 40 * width, 90, 255, 200);
                t.shadow(width - 3, 2 * width - 4, 255, 255, 0, 120);
                t.plain(kLine, 20 + 500 * (width % 2), 10 + 40 * (width / 2), 0.5f, 255, 255, 255,
                        255);
                t.center(kLine, 512, 100 + 40 * width, 0.5f, 20, 20, 20, 255);
                t.rotate(kLine, 260, 300 + 60 * width, 0.5f, -1, angles[width], 255, 255, 255, 255);
                t.rotate(kLine, 760, 300 + 60 * width, 0.5f, sizes[width], angles[width - 1], 255,
                         255, 255, 255);
            }
            t.outline(0, 0, 0, 0, 0);
            t.shadow(0, 0, 0, 0, 0, 0);
        });
        E2E_CHECK(Lit(styled));
    }

    // The controls draw their text blended: a caption, a combo's chosen row and an edit box.
    t.button(1, 40, 600, 200, 40, 1, "OK \x83\x65\x83\x4c\x81\x40 go");
    t.combo(2, 300, 600, 240, 30, 1, "first item\n\x83\x65\x83\x4c \x83\x58\nthird");
    t.send(2, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>("\x83\x65\x83\x4c \x83\x58"));
    t.edit(3, 600, 600, 300, 30, 1);
    t.send(3, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>("edit  me \x83\x65\x83\x4c"));
    E2E_CHECK(Lit(t.Capture(0, 0, 0)));
    t.coda();

    // On a logical screen of half the size, stretched twice over the back buffer.
    t.init(window.hwnd(), 512, 384, 0);
    t.setFont(kFace, kHeight, 0);
    for (int mode : {1, 2}) {
        const e2e::Image image = t.Capture(0, 0, 0, [&] {
            t.mode(mode, 255);
            t.plain(kLine, 10, 10, 0.5f, 255, 255, 255, 255);
            t.center(kLine, 256, 60, 0.5f, 255, 200, 100, 255);
            t.rotate(kLine, 256, 120, 0.5f, 24, 0.7f, 255, 255, 255, 255);
            t.rotate(kLine, 256, 200, 0.5f, 13, 0.0f, 255, 255, 255, 255);
        });
        E2E_CHECK(Lit(image));
    }
    t.coda();
}

// With DxGExecute in the middle of a frame, a farther quad drawn after blended text shows through
// the cells' margins and blanks, but not through a glyph's ink box; whole cells (mode 0, which
// writes their transparent black texels) hide it everywhere.
E2E_TEST(AfterAMidFrameFlushFartherQuadsShowOnlyOutsideTheInkOfBlendedGlyphs) {
    Blended t;
    if (!t.ok())
        return;
    e2e::TestWindow window(1024, 768);
    t.init(window.hwnd(), 1024, 768, 0);
    t.setFont(kFace, kHeight, 0);
    const int x = 100, y = 100;
    for (int mode : {0, 1, 2}) {
        // Not recorded: this is the one place where whole cells and ink boxes differ.
        const e2e::Image image = t.Capture(
            0, 0, 0,
            [&] {
                t.mode(mode, 255);
                t.plain("L      L", x, y, 0.2f, 255, 255, 255, 255);
                t.execute();
                t.mode(1, 255);
                t.fill(x + 60, y + 8, 0.8f, 200, 60, 255, 0, 0, 255);
            },
            false);
        const e2e::ink::Box left = e2e::ink::Ink(image, 0, x + 20);
        const e2e::ink::Box right = e2e::ink::Ink(image, x + 40, 1024);
        E2E_CHECK(!left.empty() && !right.empty());
        if (left.empty() || right.empty())
            continue;
        const uint32_t blank = image.At((left.right + right.left) / 2, y + 8) & 0xFFFFFF;
        // Inside the first L's box but without ink: its top right corner.
        const uint32_t hollow = image.At(left.right, left.top) & 0xFFFFFF;
        if (mode == 0) {
            E2E_CHECK_EQ(blank, 0x000000);  // the space's transparent black texels, written
        } else {
            E2E_CHECK_EQ(blank, 0xFF0000);
            E2E_CHECK_EQ(hollow, 0x000000);
        }
    }
    t.coda();
}
