// Fonts and glyph textures over the fake GDI and the fake device: the GDI calls a glyph costs,
// the texture it becomes, the font key, release, device loss and the failures GDI and the device
// can have.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "draw/context.h"
#include "include/tavro.h"
#include "platform/fake/fake_platform.h"
#include "text/fonts.h"
#include "text/text_draw.h"

namespace {

using tavro::FONTTEXSET;
using tavro::FONTTEXSINGLE;
using tavro::fake::FakeGlyph;
using tavro::fake::FakeTexture;
using V = std::vector<std::string>;

constexpr uint32_t kUntouched = 0xCDCDCDCDu;  // what the fake device puts in a new texture

class FontTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DxInit(static_cast<HWND>(fake->windows.NewWindow()), 640, 480, 0);
        // Cell height 15, ascent 12: a 16-row quad over an 18-row texture.
        fake->fonts.metrics = tavro::TextMetrics{15, 12, 3, 0, 0, 6, 14};
    }
    void TearDown() override { DxCoda(); }

    tavro::D2DRAW* Context() { return tavro::CurrentContext(); }
    tavro::D2TEXTDRAW* Text() { return tavro::TextDrawOf(*Context()); }
    tavro::fake::FakeDevice& Device() { return *fake->graphics.lastDevice; }
    FONTTEXSET* Font(const char* face = "Face", int h = 16, int v = 0) {
        DxSetFont(face, h, v);
        return Text()->CurrentFont();
    }
    static FakeTexture& Tex(const FONTTEXSINGLE* g) {
        return *static_cast<FakeTexture*>(g->texture);
    }
    // The last reset was made and succeeded: the render states were applied after it.
    bool ResetSucceeded() {
        const auto& calls = Device().calls;
        const auto reset = std::find(calls.rbegin(), calls.rend(), "Reset");
        return reset != calls.rbegin() && reset != calls.rend() &&
               *(reset - 1) == "SetFVF(XYZRHW|DIFFUSE|TEX1)";
    }
    int Count(const std::string& prefix) {
        return static_cast<int>(std::count_if(
            fake->fonts.calls.begin(), fake->fonts.calls.end(),
            [&](const std::string& c) { return c.compare(0, prefix.size(), prefix) == 0; }));
    }

    tavro::fake::ScopedFakePlatform fake;
};

// A glyph of advance 7 whose 5 x 9 black box starts one texel in and one row down, with the
// coverage levels 0, 16, 32, 48 and 64 across each row.
FakeGlyph Ramp() {
    FakeGlyph g;
    g.blackBoxX = 5;
    g.blackBoxY = 9;
    g.originX = 1;
    g.originY = 11;
    g.cellIncX = 7;
    for (uint32_t j = 0; j < 9; ++j) {
        for (uint8_t level : {uint8_t{0}, uint8_t{16}, uint8_t{32}, uint8_t{48}, uint8_t{64}})
            g.levels.push_back(level);
    }
    return g;
}

TEST_F(FontTest, FirstUseMakesTheGdiFontAndOneTextureLaterUsesAreALookup) {
    fake->fonts.glyphs['A'] = Ramp();
    FONTTEXSET* font = Font("Face", 16, 3);
    EXPECT_TRUE(fake->fonts.calls.empty());  // registering makes nothing yet
    FONTTEXSINGLE* g = font->GetGlyph('A');
    EXPECT_EQ(fake->fonts.calls,
              (V{"MakeFont(-16,0,0,0,0,0,0,0,128,7,0,2,49,Face)", "GlyphOutline(1,0x41,6,0,null)",
                 "GlyphOutline(1,0x41,6,72,buffer)", "TextMetrics(1)"}));
    EXPECT_EQ(Device().CallsStartingWith("CreateTexture"),
              V{"CreateTexture(8,18,1,DYNAMIC,A8R8G8B8,DEFAULT)"});
    ASSERT_NE(g->texture, nullptr);
    EXPECT_EQ(Tex(g).lastLockFlags, 0x2000u);
    EXPECT_FALSE(Tex(g).locked);
    EXPECT_EQ(g->advance, 7);
    EXPECT_EQ(g->cellHeight, 15);
    EXPECT_EQ(g->width, 8u);
    EXPECT_EQ(g->height, 18u);

    // Texel row = ascent - origin y + j = 1 + j, column = 1 + i; alpha = level * 255 / 65.
    const uint32_t alphas[] = {0, 62, 125, 188, 251};
    for (uint32_t y = 0; y < 18; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            uint32_t want = y < 16 ? 0u : kUntouched;  // the padding rows are not cleared
            if (y >= 1 && y < 10 && x >= 1 && x < 6)
                want = alphas[x - 1] << 24 | 0xFFFFFFu;
            EXPECT_EQ(Tex(g).Texel(x, y), want) << x << "," << y;
        }
    }

    const size_t calls = fake->fonts.calls.size();
    EXPECT_EQ(font->GetGlyph('A'), g);
    EXPECT_EQ(fake->fonts.calls.size(), calls);
    // A second code reuses the GDI font.
    font->GetGlyph(0x82a0);
    EXPECT_EQ(Count("MakeFont"), 1);
    EXPECT_EQ(Count("GlyphOutline(1,0x82a0"), 2);
}

TEST_F(FontTest, SpacesKeepTheirAdvanceButNoInk) {
    // The fake gives spaces ink, so leaving the bitmap out shows.
    FONTTEXSET* font = Font();
    for (uint16_t code : {uint16_t{0x20}, uint16_t{0x8140}}) {
        const FONTTEXSINGLE* g = font->GetGlyph(code);
        ASSERT_NE(g->texture, nullptr) << code;
        EXPECT_EQ(g->advance, fake->fonts.GlyphFor(code, -16).cellIncX) << code;
        for (uint32_t y = 0; y < 16; ++y) {
            for (uint32_t x = 0; x < g->width; ++x)
                ASSERT_EQ(Tex(g).Texel(x, y), 0u) << code << " " << x << "," << y;
        }
    }
    // Any other character of the same bitmap does get ink.
    const FONTTEXSINGLE* a = font->GetGlyph('!');
    bool ink = false;
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < a->width; ++x)
            ink = ink || (Tex(a).Texel(x, y) >> 24) != 0;
    }
    EXPECT_TRUE(ink);
}

TEST_F(FontTest, InkOutsideTheTextureIsClippedAndShortBitmapsAreNotOverread) {
    // A black box reaching past every edge of the 8 x 18 texture: left of it, above the ascent,
    // past the right and below the bottom. Only its outside pixels have coverage, so a write that
    // wrapped into a neighbouring row would show as ink inside.
    FakeGlyph wide;
    wide.cellIncX = 7;
    wide.originX = -3;
    wide.originY = 14;  // rises 2 rows above the ascent
    wide.blackBoxX = 15;
    wide.blackBoxY = 24;
    for (uint32_t j = 0; j < 24; ++j) {
        for (uint32_t i = 0; i < 15; ++i) {
            const int x = -3 + static_cast<int>(i), y = -2 + static_cast<int>(j);
            wide.levels.push_back(x < 0 || x >= 8 || y < 0 || y >= 18 ? 64 : 0);
        }
    }
    fake->fonts.glyphs['W'] = wide;
    // A blank glyph: GDI reports a 1 x 1 box but writes no bitmap at all; and one whose bitmap
    // is shorter than its box.
    FakeGlyph blank = Ramp();
    blank.blackBoxX = blank.blackBoxY = 1;
    blank.bitmapSize = 0;
    fake->fonts.glyphs['b'] = blank;
    FakeGlyph shortBitmap = Ramp();
    shortBitmap.bitmapSize = 2 * 8;  // two rows of the nine
    fake->fonts.glyphs['s'] = shortBitmap;

    FONTTEXSET* font = Font();
    const FONTTEXSINGLE* w = font->GetGlyph('W');
    for (uint32_t y = 0; y < 18; ++y) {
        for (uint32_t x = 0; x < 8; ++x)
            EXPECT_EQ(Tex(w).Texel(x, y) >> 24, 0u) << x << "," << y;
    }
    const FONTTEXSINGLE* b = font->GetGlyph('b');
    ASSERT_NE(b->texture, nullptr);
    EXPECT_EQ(Tex(b).Texel(0, 0), 0u);
    const FONTTEXSINGLE* s = font->GetGlyph('s');
    EXPECT_EQ(Tex(s).Texel(5, 2), 0xFBFFFFFFu);  // bitmap row 1
    EXPECT_EQ(Tex(s).Texel(5, 3), 0u);           // row 2 was not in the bitmap
}

TEST_F(FontTest, GlyphsThatCannotBeMadeAdvanceDrawNothingAndAreNotRetried) {
    FakeGlyph zero = Ramp();
    zero.cellIncX = 0;
    fake->fonts.glyphs['z'] = zero;
    fake->fonts.failingCodes = {'f', 0x82a0};
    struct Case {
        const char* what;
        uint16_t code;
        tavro::HResult createTexture, lock;
        int advance;
        bool triesTexture;
    } cases[] = {
        {"outline fails", 'f', 0, 0, 6, false},  // the font's average width
        {"outline fails, two-byte", 0x82a0, 0, 0, 12, false},
        {"zero advance", 'z', 0, 0, 0, false},
        {"CreateTexture fails", 'c', tavro::kFail, 0, 8, true},
        {"LockRect fails", 'l', 0, tavro::kFail, 8, true},
    };
    FONTTEXSET* font = Font();
    for (const auto& c : cases) {
        if (c.createTexture)
            Device().createTextureResults.push_back(c.createTexture);
        if (c.lock)
            fake->graphics.lockResults.push_back(c.lock);
        const size_t textures = Device().CallsStartingWith("CreateTexture").size();
        const FONTTEXSINGLE* g = font->GetGlyph(c.code);
        ASSERT_NE(g, nullptr) << c.what;
        EXPECT_EQ(g->texture, nullptr) << c.what;
        EXPECT_EQ(g->advance, c.advance) << c.what;
        EXPECT_EQ(Device().CallsStartingWith("CreateTexture").size(), textures + c.triesTexture)
            << c.what;
        const int queries = fake->fonts.outlineQueries;
        EXPECT_EQ(font->GetGlyph(c.code), g) << c.what;
        EXPECT_EQ(fake->fonts.outlineQueries, queries) << c.what;  // settled, not retried
    }
    EXPECT_EQ(fake->graphics.liveTextures, 0);  // the texture whose lock failed went back
}

TEST_F(FontTest, FontKeyIsFaceHeightAndVariantComparedExactly) {
    const char kGothic[] = "\x82\x6c\x82\x72 \x83S\x83V\x83\x62\x83N";  // ＭＳ ゴシック
    const char kMincho[] = "\x82\x6c\x82\x72 \x96\xbe\x92\xa9";         // ＭＳ 明朝
    FONTTEXSET* a = Font(kGothic, 16, 0);
    EXPECT_EQ(Font(kGothic, 16, 0), a);
    EXPECT_EQ(Text()->fonts.head, a);
    EXPECT_EQ(a->next, nullptr);
    FONTTEXSET* others[] = {Font(kGothic, 16, 1), Font(kGothic, 17, 0), Font(kMincho, 16, 0),
                            Font("face", 16, 0), Font("Face", 16, 0)};
    for (FONTTEXSET* f : others)
        EXPECT_NE(f, a);
    EXPECT_EQ(Text()->fonts.head, others[4]);  // newest first
    EXPECT_EQ(Text()->fonts.FindFont(kGothic, 16, 0), a);
    EXPECT_EQ(Text()->fonts.FindFont("FACE", 16, 0), nullptr);
    // Reselecting makes it current again without a new record.
    EXPECT_EQ(Font(kGothic, 16, 0), a);
    EXPECT_EQ(Text()->CurrentFont(), a);

    // Two variants render alike.
    FONTTEXSINGLE* g0 = a->GetGlyph(0x82a0);
    FONTTEXSINGLE* g1 = others[0]->GetGlyph(0x82a0);
    EXPECT_EQ(Tex(g0).texels, Tex(g1).texels);
    EXPECT_EQ(g0->advance, g1->advance);
}

TEST_F(FontTest, NullOrEmptyFaceRegistersNothingAndNoContextFails) {
    EXPECT_EQ(DxSetFont(nullptr, 16, 0), 0);
    EXPECT_EQ(DxSetFont("", 16, 0), 0);
    EXPECT_EQ(DxReleaseFont(nullptr, 16, 0), 0);
    EXPECT_EQ(Text()->fonts.head, nullptr);
    EXPECT_EQ(Text()->CurrentFont(), nullptr);
    DxCoda();
    fake->debug.lines.clear();
    EXPECT_EQ(DxSetFont("Face", 16, 0), TAVRO_E_FAIL);
    EXPECT_EQ(DxReleaseFont("Face", 16, 0), TAVRO_E_FAIL);
    EXPECT_EQ(fake->debug.lines.size(), 2u);
}

TEST_F(FontTest, ReleaseKeepsTheRecordUsableAndRemakesItsGlyphs) {
    EXPECT_EQ(DxReleaseFont("Face", 16, 0), 0);  // empty list
    FONTTEXSET* font = Font();
    FONTTEXSET* other = Font("Other", 16, 0);
    EXPECT_EQ(DxReleaseFont("Face", 99, 0), 0);  // unknown key
    EXPECT_EQ(Text()->fonts.head, other);
    EXPECT_EQ(other->next, font);

    Text()->SetCurrentFont(font);  // as a control that keeps its font would
    font->GetGlyph('A');
    font->GetGlyph(0x82a0);
    EXPECT_EQ(fake->graphics.liveTextures, 2);
    EXPECT_EQ(DxReleaseFont("Face", 16, 0), 0);
    EXPECT_EQ(other->next, nullptr);  // out of the list
    EXPECT_EQ(Text()->CurrentFont(), font);
    EXPECT_EQ(fake->graphics.liveTextures, 0);
    EXPECT_TRUE(fake->fonts.live.empty());
    EXPECT_EQ(fake->fonts.calls.back(), "DeleteFont(1)");
    EXPECT_EQ(font->glyphs['A'], nullptr);

    // The next use makes the GDI font and the glyph again.
    const FONTTEXSINGLE* g = font->GetGlyph('A');
    ASSERT_NE(g->texture, nullptr);
    EXPECT_EQ(Count("MakeFont"), 2);
    // Registering the key again brings the same record back rather than a second one.
    EXPECT_EQ(Font("Face", 16, 0), font);
    EXPECT_EQ(Text()->fonts.head, font);
    EXPECT_EQ(Text()->fonts.released, nullptr);

    // ReleaseAllFonts empties the list and the current font; the records live on until the text
    // drawer goes (the sanitized build checks they are freed then).
    Text()->ReleaseAllFonts();
    EXPECT_EQ(Text()->fonts.head, nullptr);
    EXPECT_EQ(Text()->CurrentFont(), nullptr);
    EXPECT_EQ(fake->graphics.liveTextures, 0);
    EXPECT_EQ(font->GetGlyph('A')->advance, 8);
}

TEST_F(FontTest, DeviceLossGivesTheTexturesUpSoTheResetSucceedsAndMakesThemAgain) {
    FONTTEXSET* font = Font();
    FONTTEXSET* held = Font("Held", 16, 0);
    held->GetGlyph('B');
    DxReleaseFont("Held", 16, 0);
    held->GetGlyph('B');  // a holder of a released font made its glyph again
    FONTTEXSINGLE* g = font->GetGlyph('A');
    font->GetGlyph(0x82a0);
    ASSERT_EQ(fake->graphics.liveDefaultPoolTextures, 3);

    Device().presentResults.push_back(tavro::kFail);  // lost
    EXPECT_EQ(DxEndDraw(), 0);
    EXPECT_TRUE(ResetSucceeded());
    EXPECT_EQ(fake->graphics.liveTextures, 0);
    EXPECT_EQ(font->glyphs['A'], g);  // metrics kept
    EXPECT_EQ(g->advance, 8);
    EXPECT_EQ(g->texture, nullptr);
    EXPECT_EQ(Text()->fonts.head, font);
    EXPECT_EQ(Count("DeleteFont"), 1);  // only the release above: the GDI fonts stay

    EXPECT_EQ(font->GetGlyph('A'), g);
    ASSERT_NE(g->texture, nullptr);
    EXPECT_EQ(Tex(g).Texel(1, 1) >> 24, fake->fonts.GlyphFor('A', -16).levels[0] * 255u / 65u);
    EXPECT_EQ(Count("MakeFont"), 3);  // Face, Held, Held again; none for the reset

    // A full-screen switch resets too.
    EXPECT_EQ(DxChangeWindow(1), 0);
    EXPECT_TRUE(ResetSucceeded());
    EXPECT_EQ(fake->graphics.liveTextures, 0);
}

}  // namespace
