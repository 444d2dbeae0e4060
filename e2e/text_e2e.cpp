// Text on a real device with real GDI glyphs (IPA Gothic under code page 932): ink where GDI's
// own TextOutA puts it, centring, rotation, coverage, a device reset in between, and the draw
// calls the device receives.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame.h"
#include "ink.h"
#include "proxy.h"

namespace {

using e2e::ink::Box;
using e2e::ink::Ink;

const char kFace[] = "IPAGothic";
constexpr int kHeight = 16;
// "Tavro テキスト 2D" in code page 932.
const char kLine[] = "Tavro \x83\x65\x83\x4c\x83\x58\x83\x67 2D";
const char kBlackSquare[] = "\x81\xa1";  // ■, fully covered inside

// The frame exports with the text ones; frames are drawn on black with alpha blending.
struct Text : e2e::Frame {
    decltype(&DxSetFont) setFont = E2E_EXPORT(DxSetFont);
    decltype(&DxReleaseFont) releaseFont = E2E_EXPORT(DxReleaseFont);
    decltype(&DxPlainMes) plain = E2E_EXPORT(DxPlainMes);
    decltype(&DxCenterMes) center = E2E_EXPORT(DxCenterMes);
    decltype(&DxRotateMes) rotate = E2E_EXPORT(DxRotateMes);
    decltype(&DxGMode) mode = E2E_EXPORT(DxGMode);
    bool ok() const {
        return Frame::ok() && setFont && releaseFont && plain && center && rotate && mode;
    }

    template <typename Draw>
    e2e::Image Capture(Draw draw) {
        return Frame::Capture(0, 0, 0, [&] {
            mode(1, 255);
            draw();
        });
    }
};

// The same text drawn by GDI itself: TextOutA in the same font, white on black, into a memory
// bitmap, with the pen position of every character.
struct GdiLine {
    int width, height;
    std::vector<uint32_t> pixels;
    std::vector<int> pens;  // pen x of each character, then the end of the line
    int cellHeight = 0;

    GdiLine(const char* text, int x, int y, int w, int h) : width(w), height(h) {
        HFONT font =
            CreateFontA(-kHeight, 0, 0, 0, 0, 0, 0, 0, SHIFTJIS_CHARSET, OUT_TT_ONLY_PRECIS,
                        CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FIXED_PITCH | FF_MODERN, kFace);
        {
            e2e::ink::GdiCanvas canvas(w, h, font);
            TextOutA(canvas.dc(), x, y, text, static_cast<int>(strlen(text)));
            TEXTMETRICA tm{};
            GetTextMetricsA(canvas.dc(), &tm);
            cellHeight = tm.tmHeight;
            for (const char* p = text;; p = CharNextExA(932, p, 0)) {
                SIZE size{};
                GetTextExtentPoint32A(canvas.dc(), text, static_cast<int>(p - text), &size);
                pens.push_back(x + size.cx);
                if (!*p)
                    break;
            }
            pixels = canvas.Pixels();
        }
        DeleteObject(font);
    }
    Box Ink(int x0 = 0, int x1 = INT_MAX) const {
        return e2e::ink::Ink(
            width, height, [&](int x, int y) { return pixels[y * width + x]; }, x0, x1);
    }
};

}  // namespace

E2E_TEST(PlainMesPutsInkWhereGdiPutsItCharacterByCharacter) {
    Text t;
    if (!t.ok())
        return;
    e2e::TestWindow window(1024, 768);
    t.init(window.hwnd(), 1024, 768, 0);
    E2E_CHECK_EQ(t.setFont(kFace, kHeight, 0), 0);
    const int x = 100, y = 120;
    const e2e::Image image =
        t.Capture([&] { E2E_CHECK_EQ(t.plain(kLine, x, y, 0.5f, 255, 255, 255, 255), 0); });
    E2E_CHECK_EQ(image.width, 1024);
    const GdiLine gdi(kLine, x, y, 1024, 768);
    E2E_CHECK_EQ(gdi.pens.size(), 14);  // 13 characters
    E2E_CHECK_BOX(Ink(image), gdi.Ink(), 1);
    // Each character within its own advance, where both pens stand; the spaces have no ink.
    for (size_t i = 0; i + 1 < gdi.pens.size(); ++i) {
        const Box ours = Ink(image, gdi.pens[i], gdi.pens[i + 1]);
        const Box theirs = gdi.Ink(gdi.pens[i], gdi.pens[i + 1]);
        E2E_CHECK_EQ(ours.empty(), theirs.empty());
        if (!ours.empty() && !theirs.empty())
            E2E_CHECK_BOX(ours, theirs, 1);
    }
    t.coda();
}

E2E_TEST(CenterMesCentresTheLineAndRotateMesTurnsEachCharacterInPlace) {
    Text t;
    if (!t.ok())
        return;
    e2e::TestWindow window(1024, 768);
    t.init(window.hwnd(), 1024, 768, 0);
    t.setFont(kFace, kHeight, 0);
    const GdiLine gdi(kLine, 0, 0, 1024, 768);
    const int total = gdi.pens.back();
    const int cell = gdi.cellHeight;

    // Centred on (512, 384): the same ink as the line drawn from its top-left corner at
    // (512 - (total + 1) / 2, 384 - (cell + 1) / 2).
    const e2e::Image plain = t.Capture([&] {
        t.plain(kLine, 512 - (total + 1) / 2, 384 - (cell + 1) / 2, 0.5f, 255, 255, 255, 255);
    });
    const e2e::Image centred =
        t.Capture([&] { t.center(kLine, 512, 384, 0.5f, 255, 255, 255, 255); });
    const Box line = Ink(centred);
    E2E_CHECK_BOX(line, Ink(plain), 0);
    E2E_CHECK(std::abs((line.left + line.right) / 2 - 512) <= 2);

    // An L turned a quarter clockwise about its own centre: its ink box turns with it.
    const e2e::Image upright =
        t.Capture([&] { t.center("L", 512, 384, 0.5f, 255, 255, 255, 255); });
    const e2e::Image turned =
        t.Capture([&] { t.rotate("L", 512, 384, 0.5f, -1, 3.14159265f / 2, 255, 255, 255, 255); });
    const Box u = Ink(upright), r = Ink(turned);
    E2E_CHECK(!u.empty() && !r.empty());
    E2E_CHECK(std::abs(r.width() - u.height()) <= 2);
    E2E_CHECK(std::abs(r.height() - u.width()) <= 2);
    // The L's foot (bottom right when upright) is at the left when turned clockwise: the most
    // ink is in its left column.
    auto columnInk = [&](int column) {
        int n = 0;
        for (int yy = r.top; yy <= r.bottom; ++yy)
            n += ((turned.At(column, yy) >> 8) & 0xFF) > 0x60;
        return n;
    };
    E2E_CHECK(columnInk(r.left) > columnInk(r.right));
    // Turned in place: the centre of the ink stays near the point.
    E2E_CHECK(std::abs((r.left + r.right) / 2 - 512) <= 3);
    E2E_CHECK(std::abs((r.top + r.bottom) / 2 - 384) <= 3);

    // A line of turned characters keeps its centres on the horizontal line.
    const e2e::Image turnedLine = t.Capture(
        [&] { t.rotate(kLine, 512, 384, 0.5f, -1, 3.14159265f / 2, 255, 255, 255, 255); });
    const Box tl = Ink(turnedLine);
    E2E_CHECK(std::abs((tl.left + tl.right) / 2 - 512) <= 3);
    E2E_CHECK(tl.bottom - tl.top < 2 * cell);
    t.coda();
}

E2E_TEST(FullCoverageReadsAsAlpha251ScaledByTheVertexColour) {
    Text t;
    if (!t.ok())
        return;
    e2e::TestWindow window(1024, 768);
    t.init(window.hwnd(), 1024, 768, 0);
    t.setFont(kFace, 32, 0);
    struct Case {
        int r, g, b, a;
    } cases[] = {{255, 255, 255, 255}, {200, 100, 50, 255}, {200, 100, 50, 128}};
    Box box;
    for (const auto& c : cases) {
        const e2e::Image image =
            t.Capture([&] { t.center(kBlackSquare, 512, 384, 0.5f, c.r, c.g, c.b, c.a); });
        if (box.empty())
            box = Ink(image);  // from the white square
        if (box.empty() || box.width() < 8) {
            E2E_CHECK(false);
            break;
        }
        // The square's middle: full coverage, alpha 251 of 255, times the vertex alpha.
        const uint32_t p = image.At((box.left + box.right) / 2, (box.top + box.bottom) / 2);
        const double alpha = 251.0 / 255.0 * c.a / 255.0;
        const int want[] = {static_cast<int>(c.r * alpha), static_cast<int>(c.g * alpha),
                            static_cast<int>(c.b * alpha)};
        const int got[] = {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
                           static_cast<int>(p & 0xFF)};
        for (int k = 0; k < 3; ++k) {
            if (std::abs(got[k] - want[k]) > 1)
                E2E_CHECK_EQ(got[k], want[k]);
        }
    }
    t.coda();
}

E2E_TEST(TextStillDrawsAfterAFullScreenSwitchAndAReleasedFontRemakesItsGlyphs) {
    Text t;
    if (!t.ok())
        return;
    e2e::TestWindow window(1024, 768);
    t.init(window.hwnd(), 1024, 768, 0);
    t.setFont(kFace, kHeight, 0);
    auto draw = [&] { t.plain(kLine, 100, 120, 0.5f, 255, 255, 255, 255); };
    const Box before = Ink(t.Capture(draw));
    E2E_CHECK(!before.empty());
    E2E_CHECK_EQ(t.change(1), 0);
    window.Pump();
    E2E_CHECK_EQ(t.change(0), 0);
    window.Pump();
    E2E_CHECK_BOX(Ink(t.Capture(draw)), before, 0);
    // Released while current: it stays current and makes its glyphs again.
    E2E_CHECK_EQ(t.releaseFont(kFace, kHeight, 0), 0);
    E2E_CHECK_BOX(Ink(t.Capture(draw)), before, 0);
    t.coda();
}

// Run under the d3d9 proxy by the test below: one frame per line of what it checks.
E2E_CHILD(TextFramesUnderTheProxy) {
    Text t;
    if (!t.ok())
        return 2;
    decltype(&DxGFill) fill = E2E_EXPORT(DxGFill);
    if (!fill)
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
    frame([] {});                                                        // 1: nothing
    frame([&] { t.plain(kLine, 100, 120, 0.5f, 255, 255, 255, 255); });  // 2: glyphs made
    frame([&] { t.plain(kLine, 100, 120, 0.5f, 255, 255, 255, 255); });  // 3: warm
    frame([&] {                                                          // 4: three forms
        t.plain(kLine, 100, 120, 0.5f, 255, 255, 255, 255);
        t.center(kLine, 512, 300, 0.5f, 255, 0, 0, 255);
        t.rotate(kLine, 512, 500, 0.5f, 24, 0.3f, 0, 255, 0, 255);
    });
    frame([&] {  // 5: a fill between two depths of text
        t.plain(kLine, 100, 120, 0.25f, 255, 255, 255, 255);
        fill(300, 300, 0.5f, 40, 40, 0, 0, 255, 255);
        t.plain(kLine, 100, 140, 0.75f, 255, 255, 255, 255);
    });
    t.coda();
    return 0;
}

// The draw calls the device really receives, counted by the d3d9 proxy (tools/d3d9proxy): a
// line of text on one page is one draw call, and after DxCoda no texture is left alive. The
// child runs from a folder of its own with the proxy as its d3d9.dll.
E2E_TEST(ALineOfTextOnOnePageIsOneDrawCallUnderTheProxy) {
    e2e::ProxyRun run;
    if (!run.Run("TextFramesUnderTheProxy", {}, 120000))
        return;
    E2E_CHECK_EQ(run.exitCode(), 0);

    const std::vector<std::string> frames = e2e::TaggedLines(run.log(), "FRAME");
    E2E_CHECK_EQ(frames.size(), 5);
    if (frames.size() == 5) {
        const int want[] = {0, 1, 1, 1, 3};
        for (size_t i = 0; i < 5; ++i)
            E2E_CHECK_EQ(e2e::Field(frames[i], "draws"), want[i]);
        E2E_CHECK_EQ(e2e::Field(frames[1], "new_textures"), 1);  // one page for the whole line
        E2E_CHECK_EQ(e2e::Field(frames[2], "new_textures"), 0);
    }
    // The device's last release: nothing of it alive, no texture in particular.
    const std::vector<std::string> releases = e2e::TaggedLines(run.log(), "GONE");
    const auto device = std::find_if(releases.rbegin(), releases.rend(), [](const std::string& r) {
        return e2e::FieldText(r, "kind") == "device";
    });
    E2E_CHECK(device != releases.rend());
    if (device != releases.rend()) {
        E2E_CHECK_EQ(e2e::Field(*device, "live_devices"), 0);
        E2E_CHECK_EQ(e2e::Field(*device, "live_textures"), 0);
    }
    run.PrintLogOnFailure();
}
