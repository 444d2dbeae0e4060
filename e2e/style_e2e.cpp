// Styled text on a real device with real GDI glyphs: an outline lies exactly where the glyphs'
// shape grown by a disc lies, a shadow is that shape moved, the layers stack shadow, outline,
// glyph even where characters overlap, turned text turns its shadow, styles off draw the plain
// line, and a styled line costs no more draw calls than a plain one under the d3d9 proxy.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "frame.h"
#include "ink.h"
#include "proxy.h"

namespace {

const char kFace[] = "IPAGothic";
constexpr int kHeight = 24;
// "Wave テキスト" in code page 932: round, straight and crossing strokes.
const char kLine[] = "Wave \x83\x65\x83\x4c\x83\x58\x83\x67";
// The same characters a space apart, so that no two characters' outlines meet: where two meet,
// their translucent edges add up as any two translucent quads do.
const char kSpaced[] = "W a v e \x83\x65 \x83\x4c \x83\x58 \x83\x67";
constexpr int kX = 200, kY = 200;

struct Styled : e2e::Frame {
    decltype(&DxSetFont) setFont = E2E_EXPORT(DxSetFont);
    decltype(&DxPlainMes) plain = E2E_EXPORT(DxPlainMes);
    decltype(&DxRotateMes) rotate = E2E_EXPORT(DxRotateMes);
    decltype(&DxGMode) mode = E2E_EXPORT(DxGMode);
    decltype(&DxSetMesOutline) outline = E2E_EXPORT(DxSetMesOutline);
    decltype(&DxSetMesShadow) shadow = E2E_EXPORT(DxSetMesShadow);
    bool ok() const {
        return Frame::ok() && setFont && plain && rotate && mode && outline && shadow;
    }
    // A frame on white (or the given clear) with blend mode 1, not recorded: the recorded frames
    // are the ones every build shares.
    e2e::Image On(int r, int g, int b, const std::function<void()>& draw) {
        return Frame::Capture(
            r, g, b,
            [&] {
                mode(1, 255);
                draw();
            },
            false);
    }
    void Off() {
        outline(0, 0, 0, 0, 0);
        shadow(0, 0, 0, 0, 0, 0);
    }
};

int Grey(const e2e::Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        return 255;
    return static_cast<int>(image.At(x, y) >> 8 & 0xFF);
}

// The darkest pixel within the disc of radius r (offsets whose squares sum to r^2 + r at most)
// round (x, y): black ink on white grown by the disc.
int Eroded(const e2e::Image& image, int x, int y, int r) {
    int m = 255;
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            if (dx * dx + dy * dy <= r * r + r)
                m = std::min(m, Grey(image, x + dx, y + dy));
        }
    }
    return m;
}

// The region every check looks at: the line's ink box grown by the largest reach.
struct Region {
    int left, top, right, bottom;
};
Region Around(const e2e::Image& blackOnWhite, int reach) {
    Region r{blackOnWhite.width, blackOnWhite.height, -1, -1};
    for (int y = 0; y < blackOnWhite.height; ++y) {
        for (int x = 0; x < blackOnWhite.width; ++x) {
            if (Grey(blackOnWhite, x, y) < 255) {
                r.left = std::min(r.left, x - reach);
                r.top = std::min(r.top, y - reach);
                r.right = std::max(r.right, x + reach);
                r.bottom = std::max(r.bottom, y + reach);
            }
        }
    }
    return r;
}

// The region's pixels of a white line on white drawn with black styles that differ from
// want(x, y): where nothing white lies over them (!covered) they must be it exactly; where the
// white line (or a white outline) lies on top it may only lighten them.
template <class Want, class Covered>
int WrongPixels(const Region& r, const e2e::Image& image, Want want, Covered covered) {
    int wrong = 0;
    for (int y = r.top; y <= r.bottom; ++y) {
        for (int x = r.left; x <= r.right; ++x) {
            const int w = want(x, y), got = Grey(image, x, y);
            wrong += covered(x, y) ? got < w : got != w;
        }
    }
    return wrong;
}

}  // namespace

E2E_TEST(AnOutlineIsTheGlyphsShapeGrownByTheDiscAndAShadowIsItMoved) {
    Styled t;
    if (!t.ok())
        return;
    e2e::TestWindow window(1024, 768);
    t.init(window.hwnd(), 1024, 768, 0);
    t.setFont(kFace, kHeight, 0);
    const e2e::Image ink =
        t.On(255, 255, 255, [&] { t.plain(kSpaced, kX, kY, 0.5f, 0, 0, 0, 255); });
    const Region region = Around(ink, 12);
    E2E_CHECK(region.right > region.left);
    if (region.right <= region.left)
        return;

    // A white line on white with a black outline: outside the glyphs (where the black line left
    // the white) exactly the black line grown by the disc; the white glyphs on top only lighten.
    auto draw = [&] { t.plain(kSpaced, kX, kY, 0.5f, 255, 255, 255, 255); };
    auto inGlyph = [&](int x, int y) { return Grey(ink, x, y) < 255; };
    for (int width = 1; width <= 4; ++width) {
        t.outline(width, 0, 0, 0, 255);
        const e2e::Image image = t.On(255, 255, 255, draw);
        E2E_CHECK_EQ(
            WrongPixels(
                region, image, [&](int x, int y) { return Eroded(ink, x, y, width); }, inGlyph),
            0);
        E2E_CHECK(image.pixels != ink.pixels);
    }
    // A box's line is styled exactly as the same line drawn alone.
    const auto box = E2E_EXPORT(DxBoxMes);
    E2E_CHECK(box != nullptr);
    if (box) {
        t.outline(2, 0, 0, 0, 255);
        t.shadow(2, 2, 0, 0, 255, 255);
        const e2e::Image line = t.On(255, 255, 255, draw);
        const e2e::Image boxed = t.On(255, 255, 255, [&] {
            box(kSpaced, kX, kY, 1000, 100, 0, 0.5f, 255, 255, 255, 255, TAVRO_BOX_LEFT, -1);
        });
        E2E_CHECK(boxed.pixels == line.pixels);
        E2E_CHECK(boxed.pixels != ink.pixels);
    }
    t.Off();

    // A shadow at (2, 2) alone: the black line moved by (2, 2), outside the white glyphs.
    t.shadow(2, 2, 0, 0, 0, 255);
    E2E_CHECK_EQ(WrongPixels(
                     region, t.On(255, 255, 255, draw),
                     [&](int x, int y) { return Grey(ink, x - 2, y - 2); }, inGlyph),
                 0);
    // With a white outline on, the shadow is the outlined shape moved, under the outline.
    t.outline(2, 255, 255, 255, 255);
    E2E_CHECK_EQ(WrongPixels(
                     region, t.On(255, 255, 255, draw),
                     [&](int x, int y) { return Eroded(ink, x - 2, y - 2, 2); },
                     [&](int x, int y) { return Eroded(ink, x, y, 2) < 255; }),
                 0);

    // Off again: the plain line, pixel for pixel.
    t.Off();
    const e2e::Image again =
        t.On(255, 255, 255, [&] { t.plain(kSpaced, kX, kY, 0.5f, 0, 0, 0, 255); });
    E2E_CHECK(again.pixels == ink.pixels);
    t.coda();
}

E2E_TEST(ShadowsLieUnderOutlinesAndOutlinesUnderEveryGlyphOfTheLine) {
    Styled t;
    if (!t.ok())
        return;
    e2e::TestWindow window(1024, 768);
    t.init(window.hwnd(), 1024, 768, 0);
    t.setFont(kFace, kHeight, 0);
    // Tight characters, so that outlines and shadows reach over the neighbours' glyphs.
    const char tight[] = "WWMM\x88\x9f\x88\xa0";
    const e2e::Image ink = t.On(255, 255, 255, [&] { t.plain(tight, kX, kY, 0.5f, 0, 0, 0, 255); });
    const Region region = Around(ink, 12);
    t.outline(3, 255, 0, 0, 255);
    t.shadow(3, 3, 0, 0, 255, 255);
    const e2e::Image image = t.On(0, 0, 0, [&] { t.plain(tight, kX, kY, 0.5f, 0, 255, 0, 255); });
    int glyphs = 0, outlines = 0, shadows = 0, wrong = 0;
    for (int y = region.top; y <= region.bottom; ++y) {
        for (int x = region.left; x <= region.right; ++x) {
            const uint32_t p = image.At(x, y);
            const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
            if (Grey(ink, x, y) <= 8) {  // the glyph's full coverage: green over what lies under
                ++glyphs;
                wrong += !(g >= 240 && r <= 8 && b <= 8);
            } else if (Grey(ink, x, y) == 255 && Eroded(ink, x, y, 3) <= 8) {
                ++outlines;  // the outline's full coverage, no glyph: red over the shadow
                wrong += !(r >= 240 && g == 0 && b <= 8);
            } else if (Eroded(ink, x, y, 3) == 255 && Eroded(ink, x - 3, y - 3, 3) <= 8) {
                ++shadows;
                wrong += !(b >= 240 && r == 0 && g == 0);
            }
        }
    }
    E2E_CHECK_EQ(wrong, 0);
    E2E_CHECK(glyphs > 0 && outlines > 0 && shadows > 0);
    t.Off();
    t.coda();
}

E2E_TEST(TurnedTextTurnsItsShadowWithIt) {
    Styled t;
    if (!t.ok())
        return;
    e2e::TestWindow window(1024, 768);
    t.init(window.hwnd(), 1024, 768, 0);
    t.setFont(kFace, kHeight, 0);
    // Size 48 of a 24 font turned a quarter clockwise: the shadow's (4, 0) is (0, 8) on screen.
    const float quarter = 3.14159265f / 2;
    const e2e::Image plain =
        t.On(0, 0, 0, [&] { t.rotate("L", 512, 384, 0.5f, 48, quarter, 255, 255, 255, 255); });
    t.shadow(4, 0, 0, 255, 0, 255);  // green: the boxes of plain and shadow alike
    const e2e::Image shadowOnly = t.On(0, 0, 0, [&] {
        t.rotate("L", 512, 384, 0.5f, 48, quarter, 0, 0, 0, 0);  // the glyph itself invisible
    });
    const e2e::ink::Box a = e2e::ink::Ink(plain), b = e2e::ink::Ink(shadowOnly);
    E2E_CHECK(!a.empty() && !b.empty());
    E2E_CHECK(std::abs((b.left - a.left) - 0) <= 1);
    E2E_CHECK(std::abs((b.top - a.top) - 8) <= 1);
    E2E_CHECK(std::abs(b.width() - a.width()) <= 1);
    t.Off();
    t.coda();
}

// Under the d3d9 proxy: a plain line, then the same line outlined and shadowed.
E2E_CHILD(StyledFramesUnderTheProxy) {
    Styled t;
    if (!t.ok())
        return 2;
    e2e::TestWindow window(1024, 768);
    if (!t.init(window.hwnd(), 1024, 768, 0))
        return 3;
    t.setFont(kFace, kHeight, 0);
    auto frame = [&](const std::function<void()>& draw) {
        t.start(0, 0, 0);
        t.mode(1, 255);
        draw();
        t.end();
    };
    auto line = [&] { t.plain(kLine, 100, 120, 0.5f, 255, 255, 255, 255); };
    frame(line);  // 1: glyphs made
    frame(line);  // 2: warm
    t.outline(2, 0, 0, 0, 255);
    t.shadow(2, 2, 0, 0, 0, 128);
    frame(line);  // 3: styled glyphs made
    frame(line);  // 4: warm
    t.coda();
    return 0;
}

E2E_TEST(AStyledLineIsNoMoreDrawCallsThanThePlainLine) {
    e2e::ProxyRun run;
    if (!run.Run("StyledFramesUnderTheProxy", {}, 120000))
        return;
    E2E_CHECK_EQ(run.exitCode(), 0);
    const std::vector<std::string> frames = e2e::TaggedLines(run.log(), "FRAME");
    E2E_CHECK_EQ(frames.size(), 4);
    if (frames.size() == 4) {
        for (size_t i = 0; i < 4; ++i)
            E2E_CHECK_EQ(e2e::Field(frames[i], "draws"), 1);
        // The styled glyphs go on the page the line's glyphs are on.
        E2E_CHECK_EQ(e2e::Field(frames[2], "new_textures"), 0);
    }
    run.PrintLogOnFailure();
}
