// Lines of text over the fake GDI and the fake device: where each character's quad goes, what it
// samples, and what the three text exports do with odd input.
#include "text/text_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "draw/context.h"
#include "include/tavro.h"
#include "platform/fake/fake_platform.h"

namespace {

using tavro::QUADVERTEX;
using tavro::fake::FakeGlyph;

constexpr float kPi = 3.14159265358979f;

// One quad as the device drew it.
struct Quad {
    QUADVERTEX v[4];
    tavro::gfx::Texture* texture;
    float Left() const { return v[0].x + 0.5f; }
    float Top() const { return v[0].y + 0.5f; }
    float Width() const { return v[2].x - v[0].x; }
    float Height() const { return v[2].y - v[0].y; }
};

class TextDrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DxInit(static_cast<HWND>(fake->windows.NewWindow()), 640, 480, 0);
        // Cell height 15, average width 6; advances are set per character.
        fake->fonts.metrics = tavro::TextMetrics{15, 12, 3, 0, 0, 6, 14};
        for (char c = 'a'; c <= 'z'; ++c)
            Advance(static_cast<uint8_t>(c), 7);
    }
    void TearDown() override { DxCoda(); }

    void Advance(uint16_t code, int16_t advance) {
        FakeGlyph g;
        g.blackBoxX = g.blackBoxY = 1;
        g.originY = 12;
        g.cellIncX = advance;
        g.levels = {64};
        fake->fonts.glyphs[code] = g;
    }
    tavro::D2DRAW* Context() { return tavro::CurrentContext(); }
    tavro::fake::FakeDevice& Device() { return *fake->graphics.lastDevice; }
    tavro::FONTTEXSET* Font() { return tavro::TextDrawOf(*Context())->CurrentFont(); }
    // Where a character's glyph is: its page and the texture coordinates of its top-left texel.
    struct Place {
        tavro::gfx::Texture* texture;
        float u, v;
        bool operator==(const Place& o) const {
            return texture == o.texture && u == o.u && v == o.v;
        }
    };
    Place TextureOf(uint16_t code) {
        const tavro::FONTTEXSINGLE* g = Font()->glyphs.Find(code);
        if (!g || !g->texture)
            return Place{nullptr, -1, -1};
        return Place{g->texture, static_cast<float>(g->x) / static_cast<float>(g->width),
                     static_cast<float>(g->y) / static_cast<float>(g->height)};
    }
    // The quad samples exactly the w x h texels of the glyph's place.
    void ExpectSamples(const Quad& q, uint16_t code, float w, float h, const char* what = "") {
        const tavro::FONTTEXSINGLE* g = Font()->glyphs.Find(code);
        ASSERT_NE(g, nullptr) << what;
        const float pw = static_cast<float>(g->width), ph = static_cast<float>(g->height);
        EXPECT_FLOAT_EQ(q.v[0].u, static_cast<float>(g->x) / pw) << what;
        EXPECT_FLOAT_EQ(q.v[0].v, static_cast<float>(g->y) / ph) << what;
        EXPECT_FLOAT_EQ(q.v[2].u, (static_cast<float>(g->x) + w) / pw) << what;
        EXPECT_FLOAT_EQ(q.v[2].v, (static_cast<float>(g->y) + h) / ph) << what;
    }

    // Draws what was queued and returns every quad of the frame.
    std::vector<Quad> Frame() {
        const size_t first = Device().draws.size();
        DxEndDraw();
        std::vector<Quad> quads;
        for (size_t i = first; i < Device().draws.size(); ++i) {
            const auto& d = Device().draws[i];
            for (size_t at = 0; at + 4 * sizeof(QUADVERTEX) <= d.vertexBytes.size();
                 at += 4 * sizeof(QUADVERTEX)) {
                Quad q{};
                std::memcpy(q.v, d.vertexBytes.data() + at, sizeof q.v);
                q.texture = d.texture;
                quads.push_back(q);
            }
        }
        return quads;
    }
    // The quads of one character's glyph, left to right.
    static std::vector<Quad> Of(const std::vector<Quad>& quads, const Place& place) {
        std::vector<Quad> out;
        for (const Quad& q : quads) {
            if (Place{q.texture, q.v[0].u, q.v[0].v} == place)
                out.push_back(q);
        }
        std::sort(out.begin(), out.end(),
                  [](const Quad& a, const Quad& b) { return a.v[0].x < b.v[0].x; });
        return out;
    }

    tavro::fake::ScopedFakePlatform fake;
};

TEST_F(TextDrawTest, PlainMesPutsEachGlyphAtThePenAndAdvancesByTheAdvance) {
    Advance(0x82a0, 14);
    DxSetFont("Face", 16, 0);
    // Advance 7 and cell 15: quads of 8 x 16 sampling the 8 x 16 texels of each glyph's place.
    EXPECT_EQ(DxPlainMes("ab\x82\xa0"
                         "a",
                         100, 50, 0.25f, 0x112, 0x34, 0x56, 0x78),
              0);
    const auto quads = Frame();
    ASSERT_EQ(quads.size(), 4u);
    const auto a = Of(quads, TextureOf('a'));
    const auto b = Of(quads, TextureOf('b'));
    const auto kana = Of(quads, TextureOf(0x82a0));
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 1u);
    ASSERT_EQ(kana.size(), 1u);
    EXPECT_FLOAT_EQ(a[0].Left(), 100);
    EXPECT_FLOAT_EQ(a[0].Top(), 50);
    EXPECT_FLOAT_EQ(a[0].Width(), 8);
    EXPECT_FLOAT_EQ(a[0].Height(), 16);
    EXPECT_FLOAT_EQ(b[0].Left(), 107);
    EXPECT_FLOAT_EQ(kana[0].Left(), 114);
    EXPECT_FLOAT_EQ(kana[0].Width(), 14);
    EXPECT_FLOAT_EQ(a[1].Left(), 128);
    for (const Quad& q : quads) {
        EXPECT_FLOAT_EQ(q.Top(), 50);
        EXPECT_EQ(q.v[0].diffuse, 0x78123456u);
        EXPECT_FLOAT_EQ(q.v[0].z, 0.25f);
    }
    ExpectSamples(a[0], 'a', 8, 16);
    ExpectSamples(a[1], 'a', 8, 16);
    ExpectSamples(b[0], 'b', 8, 16);
    ExpectSamples(kana[0], 0x82a0, 14, 16);
}

TEST_F(TextDrawTest, CenterMesAndRotateMesCentreTheLineOnThePoint) {
    Advance('x', 8);
    Advance('y', 8);
    DxSetFont("Face", 16, 0);
    // Three advances of 8: total 24, the first left edge at x - 12; the cell centred on y.
    DxCenterMes("xyx", 200, 100, 0.5f, 255, 255, 255, 255);
    const auto centred = Frame();
    ASSERT_EQ(centred.size(), 3u);
    const auto x = Of(centred, TextureOf('x'));
    EXPECT_FLOAT_EQ(x[0].Left(), 188);
    EXPECT_FLOAT_EQ(x[0].Top(), 92);
    EXPECT_FLOAT_EQ(Of(centred, TextureOf('y'))[0].Left(), 196);
    EXPECT_FLOAT_EQ(x[1].Left(), 204);

    // A negative size and no angle is CenterMes exactly.
    DxRotateMes("xyx", 200, 100, 0.5f, -1, 0.0f, 255, 255, 255, 255);
    const auto rotated = Frame();
    ASSERT_EQ(rotated.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(rotated[i].v, centred[i].v, sizeof rotated[i].v), 0) << i;
}

TEST_F(TextDrawTest, RotateMesScalesAdvancesAndChoosesItsDrawingPath) {
    DxSetFont("Face", 16, 0);  // advance 7, cell 15, registered height 16
    struct Case {
        const char* what;
        int size;
        float angle;
        float firstCentreX;  // of "ab" at x = 300
        float width, height;
        float pitch;  // between the two centres
    } cases[] = {
        // Scaled advances (7 * 16 + 15) / 16 = 7: the line of CenterMes, but the rotated path
        // draws the destination size (A, H) instead of the even-rounded one.
        {"size = height", 16, 0.0f, 297, 7, 15, 7},
        // (7 * 32 + 15) / 16 = 14 and (15 * 32 + 15) / 16 = 30.
        {"double size", 32, 0.0f, 293, 14, 30, 14},
        {"negative size, turned", -5, kPi, 297, 7, 15, 7},
        // Every advance is 0: all glyphs on one centre, natural size when not turned.
        {"size 0", 0, 0.0f, 300, 8, 16, 0},
        {"size 0, turned", 0, 1.0f, 300, 0, 0, 0},
    };
    for (const auto& c : cases) {
        DxRotateMes("ab", 300, 100, 0.5f, c.size, c.angle, 255, 255, 255, 255);
        const auto quads = Frame();
        ASSERT_EQ(quads.size(), 2u) << c.what;
        const Quad a = Of(quads, TextureOf('a'))[0];
        const Quad b = Of(quads, TextureOf('b'))[0];
        auto centreX = [](const Quad& q) { return (q.v[0].x + q.v[2].x) * 0.5f + 0.5f; };
        auto centreY = [](const Quad& q) { return (q.v[0].y + q.v[2].y) * 0.5f + 0.5f; };
        EXPECT_NEAR(centreX(a), c.firstCentreX, 1e-4) << c.what;
        EXPECT_NEAR(centreY(a), 100, 1e-4) << c.what;
        EXPECT_NEAR(centreX(b) - centreX(a), c.pitch, 1e-4) << c.what;
        // Half a turn keeps the sizes; the extent is measured along the quad's own edges.
        const float w = std::hypot(a.v[1].x - a.v[0].x, a.v[1].y - a.v[0].y);
        const float h = std::hypot(a.v[3].x - a.v[0].x, a.v[3].y - a.v[0].y);
        EXPECT_NEAR(w, c.width, 1e-4) << c.what;
        EXPECT_NEAR(h, c.height, 1e-4) << c.what;
        // Every path samples the even-rounded 8 x 16 texels.
        ExpectSamples(a, 'a', 8, 16, c.what);
    }

    // A quarter turn about the glyph's centre (297, 100): the 7 x 15 quad's top-left corner
    // (-3.5, -7.5) goes to (7.5, -3.5).
    DxRotateMes("ab", 300, 100, 0.5f, -1, kPi / 2, 255, 255, 255, 255);
    const Quad a = Of(Frame(), TextureOf('a'))[0];
    EXPECT_NEAR(a.v[0].x, 297 + 7.5f - 0.5f, 1e-4);
    EXPECT_NEAR(a.v[0].y, 100 - 3.5f - 0.5f, 1e-4);
}

// In blend modes 1 and 2 a glyph's quad is the part of its cell holding ink (its ink box cut to
// the cell), sampling only those texels; a glyph with no ink there queues nothing. Every other
// mode keeps the whole cell.
TEST_F(TextDrawTest, BlendedGlyphQuadsCoverTheInkInsideTheCellAndBlanksQueueNothing) {
    struct Glyph {
        const char* what;
        char code;
        uint32_t boxWidth, boxHeight;
        int32_t originX, originY;      // ascent 12: the ink's top is 12 - originY
        int left, top, right, bottom;  // the part of the 8 x 16 cell expected; empty: none
    } glyphs[] = {
        {"inside", 'i', 3, 5, 2, 10, 2, 2, 5, 7},
        {"past the left and the top", 'l', 4, 4, -2, 14, 0, 0, 2, 2},
        {"past the right and the bottom", 'r', 5, 5, 6, -1, 6, 13, 8, 16},
        {"the whole cell and more", 'w', 10, 18, -1, 13, 0, 0, 8, 16},
        {"right of the cell", 'o', 2, 2, 8, 10, 0, 0, 0, 0},
        {"below the cell", 'b', 2, 2, 0, -4, 0, 0, 0, 0},
        {"a space (a blank: its coverage is left out)", ' ', 3, 5, 2, 10, 0, 0, 0, 0},
    };
    for (const Glyph& c : glyphs) {
        FakeGlyph g;
        g.blackBoxX = c.boxWidth;
        g.blackBoxY = c.boxHeight;
        g.originX = c.originX;
        g.originY = c.originY;
        g.cellIncX = 7;
        g.levels.assign(size_t{c.boxWidth} * c.boxHeight, 64);
        fake->fonts.glyphs[static_cast<uint8_t>(c.code)] = g;
    }
    DxSetFont("Face", 16, 0);
    struct Mode {
        int mode;
        bool inkOnly;
    } modes[] = {{0, false}, {1, true}, {2, true}, {3, false}, {-1, false}};
    for (const Mode& m : modes) {
        for (const Glyph& c : glyphs) {
            const std::string what = std::string(c.what) + ", mode " + std::to_string(m.mode);
            const char text[] = {c.code, '\0'};
            DxGMode(m.mode, 255);
            // The cell's top-left corner at (100, 50), and centred on (300, 200): at (296, 192).
            DxPlainMes(text, 100, 50, 0.25f, 0x12, 0x34, 0x56, 0x78);
            DxCenterMes(text, 300, 200, 0.25f, 0x12, 0x34, 0x56, 0x78);
            std::vector<Quad> quads = Frame();
            const bool empty = c.right == 0;
            if (m.inkOnly && empty) {
                EXPECT_TRUE(quads.empty()) << what;
                continue;
            }
            ASSERT_EQ(quads.size(), 2u) << what;
            std::sort(quads.begin(), quads.end(),
                      [](const Quad& a, const Quad& b) { return a.v[0].x < b.v[0].x; });
            const tavro::FONTTEXSINGLE* glyph = Font()->glyphs.Find(static_cast<uint8_t>(c.code));
            const float pw = static_cast<float>(glyph->width);
            const float ph = static_cast<float>(glyph->height);
            const float l = m.inkOnly ? static_cast<float>(c.left) : 0;
            const float t = m.inkOnly ? static_cast<float>(c.top) : 0;
            const float r = m.inkOnly ? static_cast<float>(c.right) : 8;
            const float b = m.inkOnly ? static_cast<float>(c.bottom) : 16;
            const float corners[2][2] = {{100, 50}, {296, 192}};
            for (int k = 0; k < 2; ++k) {
                const Quad& q = quads[static_cast<size_t>(k)];
                EXPECT_EQ(q.Left(), corners[k][0] + l) << what;
                EXPECT_EQ(q.Top(), corners[k][1] + t) << what;
                EXPECT_EQ(q.Width(), r - l) << what;
                EXPECT_EQ(q.Height(), b - t) << what;
                EXPECT_EQ(q.v[0].u, (static_cast<float>(glyph->x) + l) / pw) << what;
                EXPECT_EQ(q.v[0].v, (static_cast<float>(glyph->y) + t) / ph) << what;
                EXPECT_EQ(q.v[2].u, (static_cast<float>(glyph->x) + r) / pw) << what;
                EXPECT_EQ(q.v[2].v, (static_cast<float>(glyph->y) + b) / ph) << what;
                EXPECT_EQ(q.v[0].diffuse, 0x78123456u) << what;
                EXPECT_EQ(q.v[0].z, 0.25f) << what;
            }
        }
    }
    // The pens do not move: the glyph after a space and after an inked glyph stands where it
    // stood, and the render states are the blend factors alone, as for whole cells.
    DxGMode(1, 255);
    const size_t firstCall = Device().calls.size();
    DxPlainMes("i i", 100, 50, 0.5f, 255, 255, 255, 255);
    const std::vector<Quad> line = Frame();
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(line[0].Left() + line[1].Left(), 102 + 116);
    std::vector<std::string> states;
    for (size_t i = firstCall; i < Device().calls.size(); ++i) {
        if (Device().calls[i].rfind("SetRenderState", 0) == 0)
            states.push_back(Device().calls[i]);
    }
    EXPECT_EQ(states, (std::vector<std::string>{"SetRenderState(SRCBLEND,SRCALPHA)",
                                                "SetRenderState(DESTBLEND,INVSRCALPHA)"}));
}

// Scaled, turned, or on a scaled back buffer, pixel centres can fall on texel edges, where the
// texel taken depends on the quad's corners: a glyph with ink keeps its whole cell, and a glyph
// without ink is still left out in modes 1 and 2.
TEST_F(TextDrawTest, ScaledOrTurnedBlendedGlyphsKeepWholeCellsAndBlanksQueueNothing) {
    DxSetFont("Face", 16, 0);
    DxGMode(1, 255);
    DxRotateMes("a b", 300, 100, 0.5f, 24, 0.3f, 255, 255, 255, 255);
    std::vector<Quad> turned = Frame();
    ASSERT_EQ(turned.size(), 2u);
    ExpectSamples(Of(turned, TextureOf('a'))[0], 'a', 8, 16);
    ExpectSamples(Of(turned, TextureOf('b'))[0], 'b', 8, 16);
    DxGMode(0, 255);
    DxRotateMes("a b", 300, 100, 0.5f, 24, 0.3f, 255, 255, 255, 255);
    EXPECT_EQ(Frame().size(), 3u);

    DxCoda();
    fake->graphics.modes = {{800, 600, 60, 22}};
    DxInit(static_cast<HWND>(fake->windows.NewWindow()), 640, 480, 0);
    ASSERT_EQ(Context()->scaled(), 1);
    DxSetFont("Face", 16, 0);
    DxGMode(2, 255);
    DxPlainMes("a b", 100, 50, 0.5f, 255, 255, 255, 255);
    std::vector<Quad> stretched = Frame();
    ASSERT_EQ(stretched.size(), 2u);
    for (const Quad& q : stretched)
        EXPECT_FLOAT_EQ(q.Width(), 8 * 800.f / 640.f);
    ExpectSamples(Of(stretched, TextureOf('a'))[0], 'a', 8, 16);
}

TEST_F(TextDrawTest, FontOfHeightZeroCannotBeScaledSoDrawsNothingUnlessSizeIsNegative) {
    DxSetFont("Face", 0, 0);
    for (int size : {0, 16, INT_MAX})
        EXPECT_EQ(DxRotateMes("ab", 300, 100, 0.5f, size, 0.5f, 255, 255, 255, 255), 0);
    EXPECT_TRUE(Frame().empty());
    DxRotateMes("ab", 300, 100, 0.5f, -1, 0.5f, 255, 255, 255, 255);
    EXPECT_EQ(Frame().size(), 2u);
}

TEST_F(TextDrawTest, EmptyNullOrFontlessTextDrawsNothingAndMakesNoGlyph) {
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_EQ(DxPlainMes(text, 0, 0, 0.5f, 255, 255, 255, 255), 0);
        EXPECT_EQ(DxCenterMes(text, 0, 0, 0.5f, 255, 255, 255, 255), 0);
        EXPECT_EQ(DxRotateMes(text, 0, 0, 0.5f, 16, 1.0f, 255, 255, 255, 255), 0);
    }
    EXPECT_EQ(DxPlainMes("abc", 0, 0, 0.5f, 255, 255, 255, 255), 0);  // no font yet
    DxSetFont("Face", 16, 0);
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
        DxPlainMes(text, 0, 0, 0.5f, 255, 255, 255, 255);
        DxCenterMes(text, 0, 0, 0.5f, 255, 255, 255, 255);
        DxRotateMes(text, 0, 0, 0.5f, 16, 1.0f, 255, 255, 255, 255);
    }
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(fake->fonts.calls.empty());
}

TEST_F(TextDrawTest, ControlCharactersAndALoneLeadByteAreCharactersOnTheSameLine) {
    Advance('\n', 5);
    Advance(0x82, 4);
    DxSetFont("Face", 16, 0);
    DxPlainMes("a\nb\x82", 10, 20, 0.5f, 255, 255, 255, 255);
    const auto quads = Frame();
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_FLOAT_EQ(Of(quads, TextureOf('\n'))[0].Left(), 17);
    EXPECT_FLOAT_EQ(Of(quads, TextureOf('b'))[0].Left(), 22);
    EXPECT_FLOAT_EQ(Of(quads, TextureOf(0x82))[0].Left(), 29);
    for (const Quad& q : quads)
        EXPECT_FLOAT_EQ(q.Top(), 20);
    EXPECT_NE(std::find(fake->fonts.calls.begin(), fake->fonts.calls.end(),
                        "GlyphOutline(1,0x82,6,0,null)"),
              fake->fonts.calls.end());
}

TEST_F(TextDrawTest, AGlyphThatCouldNotBeMadeKeepsItsPlaceAndDrawsNothing) {
    fake->fonts.failingCodes = {'q'};
    DxSetFont("Face", 16, 0);
    DxPlainMes("aqb", 10, 20, 0.5f, 255, 255, 255, 255);
    const auto quads = Frame();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(Of(quads, TextureOf('b'))[0].Left(), 10 + 7 + 6);  // 'q' took the average
}

TEST_F(TextDrawTest, WarmLinesCostOneQuadPerCharacterAndNoGdiWork) {
    Advance(0x82a0, 14);
    DxSetFont("Face", 16, 0);
    const char* line =
        "abc\x82\xa0"
        "abc";
    DxPlainMes(line, 0, 0, 0.5f, 255, 255, 255, 255);
    DxCenterMes(line, 320, 240, 0.5f, 255, 255, 255, 255);
    Frame();
    const size_t calls = fake->fonts.calls.size();
    const size_t textures = Device().CallsStartingWith("CreateTexture").size();
    for (int frame = 0; frame < 3; ++frame) {
        DxPlainMes(line, 0, 0, 0.5f, 255, 255, 255, 255);
        DxCenterMes(line, 320, 240, 0.5f, 255, 255, 255, 255);
        DxRotateMes(line, 320, 240, 0.5f, 24, 0.3f, 255, 255, 255, 255);
        EXPECT_EQ(Frame().size(), 21u);
    }
    EXPECT_EQ(fake->fonts.calls.size(), calls);
    EXPECT_EQ(Device().CallsStartingWith("CreateTexture").size(), textures);

    // After a device loss the next line writes its glyphs again, on the same glyph records, onto
    // one new page.
    const tavro::FONTTEXSINGLE* a = Font()->glyphs.Find('a');
    Device().presentResults.push_back(tavro::kFail);
    DxEndDraw();
    DxPlainMes(line, 0, 0, 0.5f, 255, 255, 255, 255);
    EXPECT_EQ(Frame().size(), 7u);
    EXPECT_EQ(Font()->glyphs.Find('a'), a);
    EXPECT_EQ(Device().CallsStartingWith("CreateTexture").size(), textures + 1);
}

TEST_F(TextDrawTest, GlyphsOfOnePageAtOneDepthAndOneBlendModeAreOneDrawCall) {
    Advance(0x82a0, 14);
    DxSetFont("Face", 16, 0);
    DxSetFont("Other", 16, 0);
    const char* line = "abc\x82\xa0xyz abc";
    struct Case {
        const char* what;
        void (*queue)(const char* line);
        size_t draws;
    } cases[] = {
        {"one line", [](const char* l) { DxPlainMes(l, 0, 0, 0.5f, 255, 255, 255, 255); }, 1},
        {"three forms, one depth",
         [](const char* l) {
             DxPlainMes(l, 0, 0, 0.5f, 255, 255, 255, 255);
             DxCenterMes(l, 320, 100, 0.5f, 255, 0, 0, 255);
             DxRotateMes(l, 320, 200, 0.5f, 24, 0.3f, 0, 255, 0, 128);
         },
         1},
        // Adjacent in the draw order, one page: still one call.
        {"two depths",
         [](const char* l) {
             DxPlainMes(l, 0, 0, 0.5f, 255, 255, 255, 255);
             DxPlainMes(l, 0, 20, 0.25f, 255, 255, 255, 255);
         },
         1},
        {"two depths with a fill between them",
         [](const char* l) {
             DxPlainMes(l, 0, 0, 0.5f, 255, 255, 255, 255);
             DxGFill(10, 10, 0.375f, 4, 4, 255, 0, 0, 255);
             DxPlainMes(l, 0, 20, 0.25f, 255, 255, 255, 255);
         },
         3},
        {"a fill at the same depth in between",
         [](const char* l) {
             DxPlainMes(l, 0, 0, 0.5f, 255, 255, 255, 255);
             DxGFill(10, 10, 0.5f, 4, 4, 255, 0, 0, 255);
             DxPlainMes(l, 0, 20, 0.5f, 255, 255, 255, 255);
         },
         2},
        {"two blend modes",
         [](const char* l) {
             DxGMode(1, 255);
             DxPlainMes(l, 0, 0, 0.5f, 255, 255, 255, 255);
             DxGMode(2, 255);
             DxPlainMes(l, 0, 20, 0.5f, 255, 255, 255, 255);
             DxGMode(1, 255);
         },
         2},
        {"two fonts",
         [](const char* l) {
             DxSetFont("Face", 16, 0);
             DxPlainMes(l, 0, 0, 0.5f, 255, 255, 255, 255);
             DxSetFont("Other", 16, 0);
             DxPlainMes(l, 0, 20, 0.5f, 255, 255, 255, 255);
         },
         2},
    };
    for (const auto& c : cases) {
        c.queue(line);
        Frame();  // the first frame makes the glyphs; the second is the warm one
        const size_t first = Device().draws.size();
        c.queue(line);
        Frame();
        EXPECT_EQ(Device().draws.size() - first, c.draws) << c.what;
    }
}

TEST_F(TextDrawTest, APageThatCannotBeMadeDrawsNothingKeepsThePenAndIsMadeNextFrame) {
    DxSetFont("Face", 16, 0);
    Device().createTextureResults.push_back(tavro::kFail);
    DxPlainMes("ab", 10, 20, 0.5f, 255, 255, 255, 255);
    DxPlainMes("ab", 10, 40, 0.5f, 255, 255, 255, 255);
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(Device().CallsStartingWith("CreateTexture").size(), 1u);  // asked once a frame
    EXPECT_EQ(Font()->glyphs.Find('b')->advance, 7);
    DxPlainMes("ab", 10, 20, 0.5f, 255, 255, 255, 255);
    const auto quads = Frame();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(Of(quads, TextureOf('b'))[0].Left(), 17);
    EXPECT_EQ(Device().CallsStartingWith("CreateTexture").size(), 2u);
}

TEST_F(TextDrawTest, ReleasingAFontWithItsGlyphsQueuedKeepsItsPagesUntilTheFrameIsDrawn) {
    DxSetFont("Face", 16, 0);
    DxPlainMes("ab", 10, 20, 0.5f, 255, 255, 255, 255);
    Frame();
    ASSERT_EQ(fake->graphics.liveTextures, 1);
    DxPlainMes("ab", 10, 20, 0.5f, 255, 255, 255, 255);
    EXPECT_EQ(DxReleaseFont("Face", 16, 0), 0);
    EXPECT_EQ(fake->graphics.liveTextures, 1);           // the queued quads still sample it
    DxPlainMes("ab", 10, 40, 0.5f, 255, 255, 255, 255);  // the held font makes a new page
    EXPECT_EQ(fake->graphics.liveTextures, 2);
    EXPECT_EQ(Frame().size(), 4u);
    EXPECT_EQ(fake->graphics.liveTextures, 1);  // only the new one
    // Registered again and released between frames, its page goes at once; and DxCoda gives
    // every page back.
    DxSetFont("Face", 16, 0);
    DxReleaseFont("Face", 16, 0);
    EXPECT_EQ(fake->graphics.liveTextures, 0);
    DxSetFont("Face", 16, 0);
    DxSetFont("Other", 16, 0);
    DxPlainMes("ab", 10, 20, 0.5f, 255, 255, 255, 255);
    DxCoda();
    EXPECT_EQ(fake->graphics.liveTextures, 0);
}

TEST_F(TextDrawTest, ExtremeHostNumbersNeitherOverflowNorCrash) {
    DxSetFont("Face", 1, 0);
    const std::string longLine(2000, 'a');
    EXPECT_EQ(DxPlainMes(longLine.c_str(), INT_MAX - 5, INT_MAX, 0.5f, 255, 255, 255, 255), 0);
    EXPECT_EQ(DxCenterMes(longLine.c_str(), INT_MIN, INT_MIN, 0.5f, 255, 255, 255, 255), 0);
    EXPECT_EQ(DxRotateMes(longLine.c_str(), 0, 0, 0.5f, INT_MAX, NAN, 255, 255, 255, 255), 0);
    EXPECT_EQ(Frame().size(), 6000u);
}

TEST_F(TextDrawTest, NoContextOrNoDeviceFails) {
    DxCoda();
    fake->debug.lines.clear();
    EXPECT_EQ(DxPlainMes("a", 0, 0, 0, 0, 0, 0, 0), TAVRO_E_FAIL);
    EXPECT_EQ(DxCenterMes("a", 0, 0, 0, 0, 0, 0, 0), TAVRO_E_FAIL);
    EXPECT_EQ(DxRotateMes("a", 0, 0, 0, 0, 0, 0, 0, 0, 0), TAVRO_E_FAIL);
    EXPECT_EQ(fake->debug.lines.size(), 3u);
    fake->graphics.createFails = true;  // a context whose set-up failed
    DxInit(static_cast<HWND>(fake->windows.NewWindow()), 640, 480, 0);
    EXPECT_EQ(DxSetFont("Face", 16, 0), 0);
    EXPECT_EQ(DxPlainMes("a", 0, 0, 0, 0, 0, 0, 0), TAVRO_E_FAIL);
}

}  // namespace
