// Fonts and glyph pages over the fake GDI and the fake device: the GDI calls a glyph costs, the
// texels it becomes on its atlas page, the font key, release, device loss and the failures GDI
// and the device can have.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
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
constexpr uint32_t kPage = FONTTEXSET::kPageSide;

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
    // The page texel at (x, y) from the glyph's place; -1 is the gutter before it.
    static uint32_t At(const FONTTEXSINGLE* g, int x, int y) {
        return Tex(g).Texel(static_cast<uint32_t>(static_cast<int>(g->x) + x),
                            static_cast<uint32_t>(static_cast<int>(g->y) + y));
    }
    static int QuadWidth(const FONTTEXSINGLE* g) { return tavro::EvenUp(g->advance); }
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
    // The font's first page, cleared whole with one discard lock; the glyph's place, inside the
    // gutter, is then written through a lock of just that rectangle (the page's other glyphs
    // stay).
    EXPECT_EQ(Device().CallsStartingWith("CreateTexture"),
              V{"CreateTexture(512,512,1,DYNAMIC,A8R8G8B8,DEFAULT)"});
    ASSERT_NE(g->texture, nullptr);
    ASSERT_EQ(font->pages.size(), 1u);
    EXPECT_EQ(g->texture, font->pages[0].texture);
    EXPECT_EQ(Tex(g).locks, 2);
    EXPECT_EQ(Tex(g).lastLockFlags, 0u);
    const tavro::Rect place = Tex(g).lastLockRect;
    EXPECT_EQ((std::vector<int>{place.left, place.top, place.right, place.bottom}),
              (std::vector<int>{1, 1, 9, 17}));
    EXPECT_FALSE(Tex(g).locked);
    EXPECT_EQ(g->advance, 7);
    EXPECT_EQ(g->cellHeight, 15);
    EXPECT_EQ(g->width, kPage);
    EXPECT_EQ(g->height, kPage);
    EXPECT_EQ(g->x, 1u);
    EXPECT_EQ(g->y, 1u);

    // Texel row = ascent - origin y + j = 1 + j, column = 1 + i; alpha = level * 255 / 65. The
    // 8 x 16 texels a quad samples, and the gutter round them, are the glyph's image and nothing
    // else; the rest of the page is cleared too.
    const uint32_t alphas[] = {0, 62, 125, 188, 251};
    for (int y = -1; y <= 16; ++y) {
        for (int x = -1; x <= 8; ++x) {
            uint32_t want = 0;
            if (y >= 1 && y < 10 && x >= 1 && x < 6)
                want = alphas[x - 1] << 24 | 0xFFFFFFu;
            EXPECT_EQ(At(g, x, y), want) << x << "," << y;
        }
    }
    EXPECT_EQ(std::count(Tex(g).texels.begin(), Tex(g).texels.end(), kUntouched), 0);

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
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < QuadWidth(g); ++x)
                ASSERT_EQ(At(g, x, y), 0u) << code << " " << x << "," << y;
        }
    }
    // Any other character of the same bitmap does get ink.
    const FONTTEXSINGLE* a = font->GetGlyph('!');
    bool ink = false;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < QuadWidth(a); ++x)
            ink = ink || (At(a, x, y) >> 24) != 0;
    }
    EXPECT_TRUE(ink);
}

TEST_F(FontTest, InkOutsideTheTextureIsClippedAndShortBitmapsAreNotOverread) {
    // A black box reaching past every edge of the glyph's 8 x 16 place: left of it, above the
    // ascent, past the right and below the bottom. Only its outside pixels have coverage, so a
    // write that wrapped into a neighbouring row would show as ink inside, and one that was not
    // clipped to the place would show in the gutter (or in a neighbour's place).
    FakeGlyph wide;
    wide.cellIncX = 7;
    wide.originX = -3;
    wide.originY = 14;  // rises 2 rows above the ascent
    wide.blackBoxX = 15;
    wide.blackBoxY = 24;
    for (uint32_t j = 0; j < 24; ++j) {
        for (uint32_t i = 0; i < 15; ++i) {
            const int x = -3 + static_cast<int>(i), y = -2 + static_cast<int>(j);
            wide.levels.push_back(x < 0 || x >= 8 || y < 0 || y >= 16 ? 64 : 0);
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
    for (int y = -1; y <= 16; ++y) {
        for (int x = -1; x <= 8; ++x)
            EXPECT_EQ(At(w, x, y) >> 24, 0u) << x << "," << y;
    }
    const FONTTEXSINGLE* b = font->GetGlyph('b');
    ASSERT_NE(b->texture, nullptr);
    EXPECT_EQ(At(b, 0, 0), 0u);
    const FONTTEXSINGLE* s = font->GetGlyph('s');
    EXPECT_EQ(At(s, 5, 2), 0xFBFFFFFFu);  // bitmap row 1
    EXPECT_EQ(At(s, 5, 3), 0u);           // row 2 was not in the bitmap
    // All four on the first page, side by side on its first shelf.
    EXPECT_EQ(b->texture, w->texture);
    EXPECT_EQ(s->texture, w->texture);
    EXPECT_EQ(b->x, w->x + 9);
    EXPECT_EQ(b->y, w->y);
}

TEST_F(FontTest, GlyphsThatCannotBeMadeAdvanceDrawNothingAndOnlyAPageFailureIsRetried) {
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
        bool retried;  // made in a later frame: the failure was the device's, not the glyph's
    } cases[] = {
        {"outline fails", 'f', 0, 0, 6, false, false},  // the font's average width
        {"outline fails, two-byte", 0x82a0, 0, 0, 12, false, false},
        {"zero advance", 'z', 0, 0, 0, false, false},
        {"first page cannot be made", 'c', tavro::kFail, 0, 8, true, true},
        {"first page cannot be cleared", 'l', 0, tavro::kFail, 8, true, true},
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
        EXPECT_EQ(g->cellHeight, 15) << c.what;
        EXPECT_EQ(Device().CallsStartingWith("CreateTexture").size(), textures + c.triesTexture)
            << c.what;
        // Within the frame nothing is asked again, of GDI or of the device.
        const int queries = fake->fonts.outlineQueries;
        EXPECT_EQ(font->GetGlyph(c.code), g) << c.what;
        EXPECT_EQ(fake->fonts.outlineQueries, queries) << c.what;
        if (c.triesTexture) {
            // Another character gets its metrics but no page this frame.
            const FONTTEXSINGLE* other = font->GetGlyph('a');
            EXPECT_EQ(other->texture, nullptr) << c.what;
            EXPECT_EQ(other->advance, 8) << c.what;
        }
        EXPECT_EQ(Device().CallsStartingWith("CreateTexture").size(), textures + c.triesTexture)
            << c.what;
        EXPECT_EQ(fake->graphics.liveTextures, 0) << c.what;  // a page that failed went back

        // The next frame makes what the device failed, on the same record.
        DxEndDraw();
        const int before = fake->fonts.outlineQueries;
        EXPECT_EQ(font->GetGlyph(c.code), g) << c.what;
        EXPECT_EQ(g->texture != nullptr, c.retried) << c.what;
        EXPECT_EQ(g->advance, c.advance) << c.what;
        EXPECT_EQ(fake->fonts.outlineQueries, before + (c.retried ? 2 : 0)) << c.what;
        font->ReleaseGlyphs();
    }
}

TEST_F(FontTest, AGlyphThatCannotBeWrittenOnItsPageLeavesThePageAndTriesAgainNextFrame) {
    FONTTEXSET* font = Font();
    const FONTTEXSINGLE* a = font->GetGlyph('a');
    ASSERT_NE(a->texture, nullptr);
    fake->graphics.lockResults.push_back(tavro::kFail);  // the lock of b's place
    const FONTTEXSINGLE* b = font->GetGlyph('b');
    EXPECT_EQ(b->texture, nullptr);
    EXPECT_EQ(font->pages.size(), 1u);
    DxEndDraw();
    EXPECT_EQ(font->GetGlyph('b'), b);
    ASSERT_EQ(b->texture, a->texture);
    // The room b did not use then is the room it takes now: nothing is lost on the page.
    EXPECT_EQ(b->x, a->x + 9);
    EXPECT_EQ(fake->graphics.liveTextures, 1);
}

TEST_F(FontTest, AGlyphRecordHasOneStateAndKeepsItsInkBoxThroughDeviceLoss) {
    using tavro::GlyphState;
    const auto ink = [](const FONTTEXSINGLE* g) {
        return std::make_tuple(g->ink.left, g->ink.top, g->ink.width, g->ink.height);
    };
    const auto none = std::make_tuple(0, 0, 0u, 0u);
    fake->fonts.glyphs['A'] = Ramp();
    fake->fonts.failingCodes = {'f'};
    FONTTEXSET* font = Font();
    FONTTEXSINGLE* a = font->GetGlyph('A');
    FONTTEXSINGLE* f = font->GetGlyph('f');
    FONTTEXSINGLE* space = font->GetGlyph(' ');
    EXPECT_EQ(a->state, GlyphState::kReady);
    EXPECT_EQ(ink(a), std::make_tuple(1, 1, 5u, 9u));  // the black box below the ascent
    EXPECT_EQ(f->state, GlyphState::kEmpty);
    EXPECT_EQ(f->texture, nullptr);
    EXPECT_EQ(ink(f), none);
    EXPECT_EQ(space->state, GlyphState::kReady);  // on its page, with no coverage
    EXPECT_EQ(ink(space), none);

    // A page that cannot be made leaves the metrics and the box, and no place.
    FONTTEXSET* other = Font("Other", 16, 0);
    Device().createTextureResults.push_back(tavro::kFail);
    FONTTEXSINGLE* waiting = other->GetGlyph('A');
    EXPECT_EQ(waiting->state, GlyphState::kMeasured);
    EXPECT_EQ(waiting->texture, nullptr);
    EXPECT_EQ(ink(waiting), std::make_tuple(1, 1, 5u, 9u));

    // Device loss: every glyph waits for its image, its metrics and box kept.
    Device().presentResults.push_back(tavro::kFail);
    EXPECT_EQ(DxEndDraw(), 0);
    for (const FONTTEXSINGLE* g : {a, f, space, waiting})
        EXPECT_EQ(g->state, GlyphState::kMeasured);
    EXPECT_EQ(a->texture, nullptr);
    EXPECT_EQ(ink(a), std::make_tuple(1, 1, 5u, 9u));
    EXPECT_EQ(font->GetGlyph('A'), a);
    EXPECT_EQ(a->state, GlyphState::kReady);
    EXPECT_EQ(font->GetGlyph('f'), f);
    EXPECT_EQ(f->state, GlyphState::kEmpty);
    EXPECT_EQ(other->GetGlyph('A'), waiting);
    EXPECT_EQ(waiting->state, GlyphState::kReady);
}

TEST_F(FontTest, ThousandsOfCharactersFillPagesShelfByShelfWithoutOverlap) {
    // 3,000 two-byte codes of advance 16 (some of 7), cell 15: 16 x 16 places, 18 x 17 with the
    // gutter, 28 to a shelf and 30 shelves to a page: several pages.
    FONTTEXSET* font = Font();
    std::vector<const FONTTEXSINGLE*> made;
    for (uint32_t code = 0x8800; made.size() < 3000; ++code) {
        if ((code & 0xFF) < 0x40)
            continue;
        const FONTTEXSINGLE* g = font->GetGlyph(static_cast<uint16_t>(code));
        ASSERT_NE(g->texture, nullptr) << code;
        made.push_back(g);
    }
    EXPECT_GE(font->pages.size(), 3u);
    EXPECT_EQ(Device().CallsStartingWith("CreateTexture").size(), font->pages.size());
    EXPECT_EQ(fake->graphics.liveTextures, static_cast<int>(font->pages.size()));
    // Every place lies inside its page with a gutter and overlaps no other place's gutter.
    struct Box {
        const void* page;
        uint32_t left, top, right, bottom;
    };
    std::vector<Box> boxes;
    for (const FONTTEXSINGLE* g : made) {
        const auto w = static_cast<uint32_t>(QuadWidth(g));
        const auto h = static_cast<uint32_t>(tavro::EvenUp(g->cellHeight));
        EXPECT_GE(g->x, 1u);
        EXPECT_GE(g->y, 1u);
        EXPECT_LE(g->x + w + 1, g->width);
        EXPECT_LE(g->y + h + 1, g->height);
        boxes.push_back(Box{g->texture, g->x, g->y, g->x + w, g->y + h});
    }
    std::sort(boxes.begin(), boxes.end(), [](const Box& p, const Box& q) {
        return std::tie(p.page, p.top, p.left) < std::tie(q.page, q.top, q.left);
    });
    for (size_t i = 1; i < boxes.size(); ++i) {
        const Box& p = boxes[i - 1];
        const Box& q = boxes[i];
        if (p.page != q.page)
            continue;
        const bool sameShelf = p.top == q.top;
        EXPECT_TRUE(sameShelf ? q.left >= p.right + 1 : q.top >= p.bottom + 1) << i;
    }
    // A page is nearly all glyphs: memory goes with the glyphs, not with a texture each.
    const double area = 18.0 * 17.0 * 3000;
    EXPECT_GT(area / (double{kPage} * kPage * static_cast<double>(font->pages.size())), 0.7);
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
    EXPECT_EQ(fake->graphics.liveTextures, 1);  // both on the font's first page
    EXPECT_EQ(DxReleaseFont("Face", 16, 0), 0);
    EXPECT_EQ(other->next, nullptr);  // out of the list
    EXPECT_EQ(Text()->CurrentFont(), font);
    EXPECT_EQ(fake->graphics.liveTextures, 0);
    EXPECT_TRUE(fake->fonts.live.empty());
    EXPECT_EQ(fake->fonts.calls.back(), "DeleteFont(1)");
    EXPECT_EQ(font->glyphs.Find('A'), nullptr);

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
    ASSERT_EQ(fake->graphics.liveDefaultPoolTextures, 2);  // a page a font

    Device().presentResults.push_back(tavro::kFail);  // lost
    EXPECT_EQ(DxEndDraw(), 0);
    EXPECT_TRUE(ResetSucceeded());
    EXPECT_EQ(fake->graphics.liveTextures, 0);
    EXPECT_EQ(font->glyphs.Find('A'), g);  // metrics kept
    EXPECT_EQ(g->advance, 8);
    EXPECT_EQ(g->texture, nullptr);
    EXPECT_EQ(Text()->fonts.head, font);
    EXPECT_EQ(Count("DeleteFont"), 1);  // only the release above: the GDI fonts stay

    EXPECT_EQ(font->GetGlyph('A'), g);
    ASSERT_NE(g->texture, nullptr);
    EXPECT_EQ(font->pages.size(), 1u);
    EXPECT_EQ(At(g, 1, 1) >> 24, fake->fonts.GlyphFor('A', -16).levels[0] * 255u / 65u);
    EXPECT_EQ(Count("MakeFont"), 3);  // Face, Held, Held again; none for the reset

    // A full-screen switch resets too.
    EXPECT_EQ(DxChangeWindow(1), 0);
    EXPECT_TRUE(ResetSucceeded());
    EXPECT_EQ(fake->graphics.liveTextures, 0);
}

}  // namespace
