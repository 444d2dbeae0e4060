// Styled host text: the outline as a grown coverage (against a brute-force disc), the styled
// glyph's box on its page with the page failures, device loss and release a glyph has, the
// order and the draw calls of a styled line, and the two style exports.
#include "text/text_style.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "draw/context.h"
#include "include/tavro.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/quads.h"
#include "text/glyph_outline.h"
#include "text/text_draw.h"

namespace {

using tavro::FONTTEXSET;
using tavro::FONTTEXSINGLE;
using tavro::GlyphState;
using tavro::STYLEDGLYPH;
using tavro::fake::FakeGlyph;
using tavro::fake::FakeTexture;
using tavro::test::DrawnQuad;

// The grown grid by its definition: every cell texel within radius + 1/2 of a grown texel.
std::vector<uint8_t> BruteGrow(const std::vector<uint8_t>& levels, int w, int h, int r) {
    const int gw = w + 2 * r, gh = h + 2 * r;
    std::vector<uint8_t> out(static_cast<size_t>(gw * gh), 0);
    for (int gy = 0; gy < gh; ++gy) {
        for (int gx = 0; gx < gw; ++gx) {
            uint8_t m = 0;
            for (int j = 0; j < h; ++j) {
                for (int i = 0; i < w; ++i) {
                    const int dx = i + r - gx, dy = j + r - gy;
                    if (dx * dx + dy * dy <= r * r + r)
                        m = std::max(m, levels[static_cast<size_t>(j * w + i)]);
                }
            }
            out[static_cast<size_t>(gy * gw + gx)] = m;
        }
    }
    return out;
}

auto Edges(const tavro::Rect& r) {
    return std::make_tuple(r.left, r.top, r.right, r.bottom);
}

TEST(GrowLevelsTest, TheGrownCoverageIsTheHighestLevelWithinTheDiscOfEveryTexel) {
    // A lone texel, a ramp, strokes touching every edge of the cell, a scatter of levels.
    struct Shape {
        const char* what;
        int w, h;
        std::vector<uint8_t> levels;
    };
    std::vector<Shape> shapes;
    shapes.push_back({"lone texel", 5, 5, std::vector<uint8_t>(25, 0)});
    shapes.back().levels[12] = 64;
    shapes.push_back(
        {"ramp", 6, 3, {0, 13, 26, 39, 52, 64, 64, 52, 39, 26, 13, 0, 1, 2, 3, 4, 5, 6}});
    Shape edges{"edges", 8, 6, std::vector<uint8_t>(48, 0)};
    for (int i = 0; i < 8; ++i)
        edges.levels[static_cast<size_t>(i)] = edges.levels[static_cast<size_t>(40 + i)] = 64;
    for (int j = 0; j < 6; ++j)
        edges.levels[static_cast<size_t>(j * 8)] = 33;
    shapes.push_back(edges);
    Shape scatter{"scatter", 9, 7, {}};
    for (int k = 0; k < 63; ++k)
        scatter.levels.push_back(static_cast<uint8_t>((k * 37 + 11) % 97 < 40 ? (k * 7) % 65 : 0));
    shapes.push_back(scatter);

    for (const Shape& s : shapes) {
        for (int r = 0; r <= tavro::kMaxOutlineWidth; ++r) {
            const auto w = static_cast<uint32_t>(s.w), h = static_cast<uint32_t>(s.h);
            EXPECT_EQ(tavro::GrowLevels(s.levels, w, h, r), BruteGrow(s.levels, s.w, s.h, r))
                << s.what << " grown by " << r;
        }
    }
    // The disc's own size: a lone texel grows to 9 texels at width 1 (its eight neighbours), 21
    // at width 2 (5 x 5 without the corners).
    const std::vector<uint8_t> lone = shapes[0].levels;
    const int sizes[] = {1, 9, 21};
    for (int r = 0; r <= 2; ++r) {
        const std::vector<uint8_t> g = tavro::GrowLevels(lone, 5, 5, r);
        EXPECT_EQ(std::count(g.begin(), g.end(), 64), sizes[r]) << r;
    }
}

TEST(GrowLevelsTest, TheLitBoxBoundsTheNonZeroLevelsAlone) {
    struct Case {
        const char* what;
        std::vector<uint8_t> levels;  // 4 x 3
        int left, top, right, bottom;
    } cases[] = {
        {"nothing lit", std::vector<uint8_t>(12, 0), 0, 0, 0, 0},
        {"one texel", {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}, 2, 1, 3, 2},
        {"the far corner alone", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64}, 3, 2, 4, 3},
        {"two corners", {9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64}, 0, 0, 4, 3},
        {"a column, zeros round it", {0, 5, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0}, 1, 0, 2, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Edges(tavro::LitBox(c.levels, 4, 3)),
                  std::make_tuple(c.left, c.top, c.right, c.bottom))
            << c.what;
    }
}

TEST(GrowLevelsTest, CellLevelsAreTheInkClippedToTheCellAsPaintCellPaintsIt) {
    tavro::GlyphRaster raster;
    raster.outlined = true;
    raster.ink = tavro::InkBox{-1, 2, 3, 2};  // a column left of the cell, rows 2 and 3
    raster.pitch = 4;
    raster.coverage = {10, 20, 70, 0, 30, 40, 50, 0};
    const std::vector<uint8_t> levels = tavro::CellLevels(raster, 3, 3);
    // Row 3 lies below the cell; 70 is past the highest level.
    EXPECT_EQ(levels, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 20, 64, 0}));
    std::vector<uint32_t> painted(9, 0xCDCDCDCDu), cell(9, 0xCDCDCDCDu);
    tavro::PaintLevels(levels, 3, 3, reinterpret_cast<uint8_t*>(painted.data()), 12);
    tavro::PaintCell(raster, 3, 3, reinterpret_cast<uint8_t*>(cell.data()), 12);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(painted[i] >> 24, cell[i] >> 24) << i;
}

class TextStyleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DxInit(static_cast<HWND>(fake->windows.NewWindow()), 640, 480, 0);
        // Cell height 15 and ascent 12: 16-row quads.
        fake->fonts.metrics = tavro::TextMetrics{15, 12, 3, 0, 0, 6, 14};
        for (char c = 'a'; c <= 'z'; ++c)
            fake->fonts.glyphs[static_cast<uint8_t>(c)] = Ramp(7);
        DxSetFont("Face", 16, 0);
    }
    void TearDown() override { DxCoda(); }

    // A glyph of the given advance whose 5 x 9 black box starts one texel in and one row down,
    // every level different.
    static FakeGlyph Ramp(int16_t advance) {
        FakeGlyph g;
        g.blackBoxX = 5;
        g.blackBoxY = 9;
        g.originX = 1;
        g.originY = 11;
        g.cellIncX = advance;
        for (uint32_t j = 0; j < 9; ++j) {
            for (uint32_t i = 0; i < 5; ++i)
                g.levels.push_back(static_cast<uint8_t>((j * 5 + i) * 64 / 44));
        }
        return g;
    }
    tavro::D2TEXTDRAW* Text() { return tavro::TextDrawOf(*tavro::CurrentContext()); }
    FONTTEXSET* Font() { return Text()->CurrentFont(); }
    tavro::fake::FakeDevice& Device() { return *fake->graphics.lastDevice; }
    static uint32_t Alpha(const FakeTexture& t, uint32_t x, uint32_t y) {
        return t.Texel(x, y) >> 24;
    }
    // Draws what was queued; the quads of the frame in draw order.
    std::vector<DrawnQuad> Frame() {
        const size_t first = Device().draws.size();
        DxEndDraw();
        return tavro::test::QuadsDrawn(Device(), first);
    }
    size_t DrawsOf(const std::function<void()>& draw) {
        const size_t first = Device().draws.size();
        draw();
        DxEndDraw();
        return Device().draws.size() - first;
    }

    tavro::fake::ScopedFakePlatform fake;
};

TEST_F(TextStyleTest, AStyledGlyphIsTheGlyphBesideItsGrownCoverageOnOnePage) {
    FONTTEXSET* font = Font();
    const FONTTEXSINGLE* plain = font->GetGlyph('a');
    ASSERT_NE(plain->texture, nullptr);
    const auto& page = *static_cast<FakeTexture*>(plain->texture);
    const int w = 8, h = 16;  // advance 7 and cell 15 rounded up
    std::vector<uint8_t> alphas;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            alphas.push_back(static_cast<uint8_t>(Alpha(page, plain->x + x, plain->y + y)));
    }
    for (int r = 0; r <= tavro::kMaxOutlineWidth; ++r) {
        const int queries = fake->fonts.outlineQueries;
        const STYLEDGLYPH* s = font->GetStyled('a', r, *plain);
        ASSERT_EQ(s->state, GlyphState::kReady) << r;
        EXPECT_EQ(s->texture, plain->texture) << r;  // room on the open page
        EXPECT_EQ(fake->fonts.outlineQueries, queries + 2) << r;
        // The glyph image: the glyph's own texels.
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                EXPECT_EQ(page.Texel(s->x + x, s->y + y), page.Texel(plain->x + x, plain->y + y))
                    << r << " " << x << "," << y;
            }
        }
        // The outline image: the glyph's alphas grown by the disc (alpha follows the level), and
        // a transparent gutter all round.
        const std::vector<uint8_t> want = BruteGrow(alphas, w, h, r);
        const int gw = w + 2 * r, gh = h + 2 * r;
        for (int y = -1; y <= gh; ++y) {
            for (int x = -1; x <= gw; ++x) {
                const bool inside = x >= 0 && y >= 0 && x < gw && y < gh;
                const uint32_t got = Alpha(page, static_cast<uint32_t>(int(s->outlineX) + x),
                                           static_cast<uint32_t>(int(s->outlineY) + y));
                EXPECT_EQ(got, inside ? want[static_cast<size_t>(y * gw + x)] : 0u)
                    << r << " " << x << "," << y;
            }
        }
        // Made once: later uses are a lookup.
        EXPECT_EQ(font->GetStyled('a', r, *plain), s);
        EXPECT_EQ(fake->fonts.outlineQueries, queries + 2) << r;
    }
}

TEST_F(TextStyleTest, StyledGlyphsFailReleaseAndSurviveDeviceLossAsGlyphsDo) {
    FONTTEXSET* font = Font();
    fake->fonts.failingCodes = {'f'};
    const FONTTEXSINGLE* f = font->GetGlyph('f');
    EXPECT_EQ(font->GetStyled('f', 2, *f)->state, GlyphState::kEmpty);  // nothing to grow
    EXPECT_EQ(font->GetStyled(' ', 2, *font->GetGlyph(' '))->state, GlyphState::kEmpty);

    struct Case {
        const char* what;
        tavro::HResult createTexture, lock;
    } cases[] = {
        {"its page cannot be made", tavro::kFail, 0},
        {"its page cannot be cleared", 0, tavro::kFail},
    };
    for (const auto& c : cases) {
        // Too wide for the open page beside the glyph: the styled glyph needs a page of its own.
        fake->fonts.glyphs['w'] = Ramp(500);
        const FONTTEXSINGLE* wide = font->GetGlyph('w');
        ASSERT_NE(wide->texture, nullptr) << c.what;
        if (c.createTexture)
            Device().createTextureResults.push_back(c.createTexture);
        if (c.lock)
            fake->graphics.lockResults.push_back(c.lock);
        STYLEDGLYPH* s = font->GetStyled('w', 3, *wide);
        EXPECT_EQ(s->texture, nullptr) << c.what;
        EXPECT_EQ(s->state, GlyphState::kMeasured) << c.what;
        // Within the frame nothing is asked again.
        const int queries = fake->fonts.outlineQueries;
        const size_t made = Device().CallsStartingWith("CreateTexture").size();
        EXPECT_EQ(font->GetStyled('w', 3, *wide), s) << c.what;
        EXPECT_EQ(fake->fonts.outlineQueries, queries) << c.what;
        EXPECT_EQ(Device().CallsStartingWith("CreateTexture").size(), made) << c.what;
        // The next frame makes it.
        DxEndDraw();
        EXPECT_EQ(font->GetStyled('w', 3, *wide), s) << c.what;
        EXPECT_NE(s->texture, nullptr) << c.what;
        EXPECT_EQ(fake->graphics.liveTextures, static_cast<int>(font->pages.size())) << c.what;
        font->ReleaseGlyphs();
        EXPECT_EQ(fake->graphics.liveTextures, 0) << c.what;
    }

    // Device loss: the pages go so the reset succeeds; the styled glyph is made again after.
    const FONTTEXSINGLE* a = font->GetGlyph('a');
    STYLEDGLYPH* s = font->GetStyled('a', 1, *a);
    ASSERT_NE(s->texture, nullptr);
    Device().presentResults.push_back(tavro::kFail);  // lost
    EXPECT_EQ(DxEndDraw(), 0);
    EXPECT_EQ(fake->graphics.liveDefaultPoolTextures, 0);
    EXPECT_EQ(s->texture, nullptr);
    EXPECT_EQ(font->GetStyled('a', 1, *font->GetGlyph('a')), s);
    EXPECT_NE(s->texture, nullptr);
    // Released with the font, and with DxCoda.
    DxReleaseFont("Face", 16, 0);
    EXPECT_EQ(fake->graphics.liveTextures, 0);
    DxSetFont("Face", 16, 0);
    font->GetStyled('a', 4, *font->GetGlyph('a'));
    EXPECT_GT(fake->graphics.liveTextures, 0);
    DxCoda();
    EXPECT_EQ(fake->graphics.liveTextures, 0);
    DxInit(static_cast<HWND>(fake->windows.NewWindow()), 640, 480, 0);
}

// A quad's centre and the lengths of its top and left sides.
struct Shape {
    float cx, cy, top, left;
};
Shape ShapeOf(const DrawnQuad& q) {
    float cx = 0, cy = 0;
    for (const auto& v : q.v) {
        cx += v.x / 4;
        cy += v.y / 4;
    }
    return Shape{cx, cy, std::hypot(q.v[1].x - q.v[0].x, q.v[1].y - q.v[0].y),
                 std::hypot(q.v[3].x - q.v[0].x, q.v[3].y - q.v[0].y)};
}

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFFFF0000u;       // the outline
constexpr uint32_t kBlueHalf = 0x800000FFu;  // the shadow

// In mode 0 every image is drawn whole; blended, each covers the texels of its image that hold
// ink: for the ramp (its 5 x 9 box at (1, 1), its very first level 0) the glyph's 5 x 9 and the
// outline's, grown by 2 on every side, 9 x 13 at (1, 1) of the 12 x 20 image.
TEST_F(TextStyleTest, AStyledLineIsShadowsThenOutlinesThenGlyphsInOneDrawCall) {
    struct Mode {
        int mode;
        tavro::Rect glyphPart, outlinePart;  // in the 8 x 16 and 12 x 20 images
    } modes[] = {
        {0, {0, 0, 8, 16}, {0, 0, 12, 20}},
        {1, {1, 1, 6, 10}, {1, 1, 10, 14}},
        {2, {1, 1, 6, 10}, {1, 1, 10, 14}},
    };
    struct Line {
        const char* what;
        std::function<void()> draw;
    } lines[] = {
        {"plain", [] { DxPlainMes("abc", 10, 20, 0.5f, 255, 255, 255, 255); }},
        {"centred", [] { DxCenterMes("abc", 300, 200, 0.5f, 255, 255, 255, 255); }},
        {"rotate at its own size",
         [] { DxRotateMes("abc", 300, 200, 0.5f, -1, 0.0f, 255, 255, 255, 255); }},
        // A box's lines are one run: every shadow under every outline, as in a line.
        {"a box of two lines",
         [] { DxBoxMes("ab\nc", 10, 20, 300, 100, 0, 0.5f, 255, 255, 255, 255, 0, -1); }},
    };
    for (const Mode& m : modes) {
        DxGMode(m.mode, 255);
        for (const Line& line : lines) {
            const std::string what = std::string(line.what) + ", mode " + std::to_string(m.mode);
            DxSetMesOutline(0, 0, 0, 0, 0);
            DxSetMesShadow(0, 0, 0, 0, 0, 0);
            line.draw();
            const std::vector<DrawnQuad> plain = Frame();
            ASSERT_EQ(plain.size(), 3u) << what;

            DxSetMesOutline(2, 255, 0, 0, 255);
            DxSetMesShadow(2, 2, 0, 0, 255, 128);
            const size_t first = Device().draws.size();
            line.draw();
            const std::vector<DrawnQuad> styled = Frame();
            EXPECT_EQ(Device().draws.size() - first, 1u) << what;
            ASSERT_EQ(styled.size(), 9u) << what;
            for (size_t i = 0; i < 9; ++i) {
                const uint32_t want = i < 3 ? kBlueHalf : i < 6 ? kRed : kWhite;
                EXPECT_EQ(styled[i].v[0].diffuse, want) << what << " " << i;
                EXPECT_EQ(styled[i].texture, styled[0].texture) << what << " " << i;
            }
            // The glyphs where the plain line has them, in the same order; each outline the
            // glyph's cell grown by 2 all round, each shadow its outline moved by (2, 2).
            const tavro::Rect& gp = m.glyphPart;
            const tavro::Rect& op = m.outlinePart;
            for (size_t i = 0; i < 3; ++i) {
                const DrawnQuad& glyph = styled[6 + i];
                const DrawnQuad& outline = styled[3 + i];
                const DrawnQuad& shadow = styled[i];
                EXPECT_EQ(Edges(glyph.Box()), Edges(plain[i].Box())) << what << " " << i;
                const tavro::Rect g = glyph.Box();
                EXPECT_EQ(g.right - g.left, gp.right - gp.left) << what << " " << i;
                EXPECT_EQ(g.bottom - g.top, gp.bottom - gp.top) << what << " " << i;
                // The outline image's corner on screen.
                const int ox = g.left - gp.left - 2, oy = g.top - gp.top - 2;
                EXPECT_EQ(Edges(outline.Box()), Edges(tavro::Rect{ox + op.left, oy + op.top,
                                                                  ox + op.right, oy + op.bottom}))
                    << what << " " << i;
                EXPECT_EQ(Edges(shadow.Box()),
                          Edges(tavro::Rect{ox + op.left + 2, oy + op.top + 2, ox + op.right + 2,
                                            oy + op.bottom + 2}))
                    << what << " " << i;
                // Each samples the texels it covers, from its image's corner on the page.
                const auto* page = static_cast<const FakeTexture*>(glyph.texture);
                const float pw = static_cast<float>(page->width);
                const float ph = static_cast<float>(page->height);
                // Drawn newest first: "cba".
                const auto code = static_cast<uint16_t>('c' - i);
                const STYLEDGLYPH* s = Font()->GetStyled(code, 2, *Font()->GetGlyph(code));
                EXPECT_FLOAT_EQ(outline.v[0].u * pw, static_cast<float>(s->outlineX + op.left));
                EXPECT_FLOAT_EQ(outline.v[0].v * ph, static_cast<float>(s->outlineY + op.top));
                EXPECT_FLOAT_EQ(outline.v[2].u * pw, static_cast<float>(s->outlineX + op.right));
                EXPECT_FLOAT_EQ(outline.v[2].v * ph, static_cast<float>(s->outlineY + op.bottom));
                EXPECT_FLOAT_EQ(glyph.v[0].u * pw, static_cast<float>(s->x + gp.left));
                EXPECT_FLOAT_EQ(glyph.v[2].v * ph, static_cast<float>(s->y + gp.bottom));
                EXPECT_FLOAT_EQ(shadow.v[0].u, outline.v[0].u);
                EXPECT_FLOAT_EQ(shadow.v[2].v, outline.v[2].v);
            }
        }
    }
    // Blended, a character without ink queues nothing in any layer, and the glyphs stand where
    // the unstyled line has them.
    DxGMode(1, 255);
    DxSetMesOutline(0, 0, 0, 0, 0);
    DxSetMesShadow(0, 0, 0, 0, 0, 0);
    DxPlainMes("a b", 10, 20, 0.5f, 255, 255, 255, 255);
    const std::vector<DrawnQuad> unstyled = Frame();
    ASSERT_EQ(unstyled.size(), 2u);
    DxSetMesOutline(2, 255, 0, 0, 255);
    DxSetMesShadow(2, 2, 0, 0, 255, 128);
    DxPlainMes("a b", 10, 20, 0.5f, 255, 255, 255, 255);
    const std::vector<DrawnQuad> spaced = Frame();
    ASSERT_EQ(spaced.size(), 6u);
    EXPECT_EQ(Edges(spaced[4].Box()), Edges(unstyled[0].Box()));
    EXPECT_EQ(Edges(spaced[5].Box()), Edges(unstyled[1].Box()));
}

TEST_F(TextStyleTest, StylesOffDrawExactlyThePlainLineAndAShadowAloneIsTheGlyphsShape) {
    DxGMode(1, 255);
    auto draw = [] {
        DxPlainMes("ab", 10, 20, 0.5f, 255, 255, 255, 255);
        DxRotateMes("ab", 300, 200, 0.25f, 24, 0.5f, 255, 255, 255, 255);
    };
    auto bytes = [&] {
        const size_t first = Device().draws.size();
        draw();
        DxEndDraw();
        std::vector<std::vector<uint8_t>> out;
        for (size_t i = first; i < Device().draws.size(); ++i)
            out.push_back(Device().draws[i].vertexBytes);
        return out;
    };
    const auto before = bytes();
    DxSetMesOutline(3, 255, 0, 0, 255);
    DxSetMesShadow(1, 1, 0, 0, 0, 255);
    bytes();
    DxSetMesOutline(0, 255, 0, 0, 255);
    DxSetMesShadow(1, 1, 0, 0, 0, 0);  // alpha 0: off
    EXPECT_EQ(bytes(), before);

    // A shadow alone: the glyph's own image, moved.
    DxSetMesShadow(-3, 1, 0, 0, 0, 255);
    DxPlainMes("a", 10, 20, 0.5f, 255, 255, 255, 255);
    const std::vector<DrawnQuad> q = Frame();
    ASSERT_EQ(q.size(), 2u);
    const tavro::Rect g = q[1].Box();
    EXPECT_EQ(Edges(q[0].Box()),
              Edges(tavro::Rect{g.left - 3, g.top + 1, g.right - 3, g.bottom + 1}));
    EXPECT_FLOAT_EQ(q[0].v[0].u, q[1].v[0].u);
    EXPECT_FLOAT_EQ(q[0].v[0].v, q[1].v[0].v);
}

TEST_F(TextStyleTest, TurnedTextTurnsAndScalesItsOutlineAndShadow) {
    DxGMode(1, 255);
    DxSetMesOutline(2, 255, 0, 0, 255);
    DxSetMesShadow(4, 2, 0, 0, 255, 128);
    // Height 32 of a 16 font, a quarter turn: 'a' is 14 x 30 on screen for its 8 x 16 texels
    // (scales 1.75 and 1.875), its outline 21 x 38 for 12 x 20, and the shadow's (4, 2) becomes
    // (7, 3.75) turned clockwise: (-3.75, 7), to the nearest pixel (-4, 7).
    DxRotateMes("a", 300, 200, 0.5f, 32, 3.14159265f / 2, 255, 255, 255, 255);
    const std::vector<DrawnQuad> q = Frame();
    ASSERT_EQ(q.size(), 3u);
    const Shape shadow = ShapeOf(q[0]), outline = ShapeOf(q[1]), glyph = ShapeOf(q[2]);
    EXPECT_NEAR(glyph.top, 14.0f, 1e-3);
    EXPECT_NEAR(glyph.left, 30.0f, 1e-3);
    EXPECT_NEAR(outline.top, 21.0f, 1e-3);
    EXPECT_NEAR(outline.left, 38.0f, 1e-3);
    EXPECT_NEAR(outline.cx, glyph.cx, 1e-3);
    EXPECT_NEAR(outline.cy, glyph.cy, 1e-3);
    // Turned a quarter: the top side runs down the screen.
    EXPECT_NEAR(q[1].v[1].x - q[1].v[0].x, 0.0f, 1e-3);
    EXPECT_NEAR(shadow.cx - glyph.cx, -4.0f, 1e-3);
    EXPECT_NEAR(shadow.cy - glyph.cy, 7.0f, 1e-3);
    EXPECT_NEAR(shadow.top, outline.top, 1e-3);
}

TEST_F(TextStyleTest, ALineWhoseCharactersLieOnTwoPagesIsBroughtOntoOne) {
    DxGMode(1, 255);
    DxSetMesOutline(1, 255, 0, 0, 255);
    FONTTEXSET* font = Font();
    DxPlainMes("a", 10, 20, 0.5f, 255, 255, 255, 255);
    Frame();
    ASSERT_EQ(font->pages.size(), 1u);
    // Plain glyphs fill the page until a second one opens.
    for (uint32_t code = 0x8840; font->pages.size() < 2; ++code)
        font->GetGlyph(static_cast<uint16_t>(code));
    DxPlainMes("ab", 10, 20, 0.5f, 255, 255, 255, 255);
    const std::vector<DrawnQuad> q = Frame();
    ASSERT_EQ(q.size(), 4u);
    for (const DrawnQuad& quad : q)
        EXPECT_EQ(quad.texture, font->pages.back().texture);
    // Settled: the next frame moves nothing.
    const size_t locks = Device().calls.size();
    DxPlainMes("ab", 10, 20, 0.5f, 255, 255, 255, 255);
    EXPECT_EQ(Frame().size(), 4u);
    EXPECT_EQ(std::count_if(Device().calls.begin() + static_cast<std::ptrdiff_t>(locks),
                            Device().calls.end(),
                            [](const std::string& c) { return c.rfind("CreateTexture", 0) == 0; }),
              0);

    // 'c' on a third page, which then has no room left for a styled box: "ac" stays on two pages
    // and no page is opened for it, frame after frame.
    uint32_t code = 0x8840 + 2000;
    while (font->pages.size() < 3)
        font->GetGlyph(static_cast<uint16_t>(code++));
    DxPlainMes("c", 10, 20, 0.5f, 255, 255, 255, 255);
    Frame();
    tavro::ShelfPacker::Spot spot;
    while (font->pages.back().packer.Fit(19, 18, &spot))  // 'a' styled: 8 + 1 + 10 by 16 + 2
        font->GetGlyph(static_cast<uint16_t>(code++));
    ASSERT_EQ(font->pages.size(), 3u);
    for (int frame = 0; frame < 3; ++frame) {
        DxPlainMes("ac", 10, 20, 0.5f, 255, 255, 255, 255);
        const std::vector<DrawnQuad> two = Frame();
        ASSERT_EQ(two.size(), 4u);
        std::set<const void*> textures;
        for (const DrawnQuad& quad : two)
            textures.insert(quad.texture);
        EXPECT_EQ(textures.size(), 2u) << frame;
        EXPECT_EQ(font->pages.size(), 3u) << frame;
    }
}

TEST_F(TextStyleTest, TheStyleExportsCheckTheirRangesHoldForEveryFontAndEndWithTheContext) {
    EXPECT_EQ(DxSetMesOutline(4, 1, 2, 3, 4), 0);
    EXPECT_EQ(DxSetMesShadow(-8, 8, 5, 6, 7, 8), 0);
    auto same = [&] {
        const tavro::TextStyle& s = Text()->style();
        return s.outlineWidth == 4 && s.outlineColour == 0x04010203u && s.shadowX == -8 &&
               s.shadowY == 8 && s.shadowColour == 0x08050607u;
    };
    ASSERT_TRUE(same());
    for (int width : {-1, 5, 100, INT_MIN, INT_MAX})
        EXPECT_EQ(DxSetMesOutline(width, 9, 9, 9, 9), TAVRO_E_FAIL) << width;
    const int offsets[][2] = {{9, 0}, {0, -9}, {INT_MIN, 0}, {0, INT_MAX}};
    for (const auto& o : offsets)
        EXPECT_EQ(DxSetMesShadow(o[0], o[1], 9, 9, 9, 9), TAVRO_E_FAIL) << o[0] << "," << o[1];
    EXPECT_TRUE(same());
    // Another font keeps the style; an alpha whose low byte is 0 turns the shadow off.
    DxSetFont("Other", 20, 0);
    EXPECT_TRUE(same());
    EXPECT_EQ(DxSetMesShadow(1, 1, 0, 0, 0, 256), 0);
    EXPECT_FALSE(Text()->style().Shadowed());

    // The controls' text is their own: a button's caption draws as many quads styled or not.
    DxGMode(1, 255);
    auto buttonQuads = [&] {
        DxControlCreateButton(1, 10, 10, 100, 30, 1, "abc");
        const size_t n = Frame().size();
        DxCoda();
        DxInit(static_cast<HWND>(fake->windows.NewWindow()), 640, 480, 0);
        DxSetFont("Face", 16, 0);
        return n;
    };
    const size_t styled = buttonQuads();
    // DxInit brings both styles back to off.
    EXPECT_FALSE(Text()->style().On());
    EXPECT_EQ(buttonQuads(), styled);

    DxCoda();
    EXPECT_EQ(DxSetMesOutline(1, 0, 0, 0, 255), TAVRO_E_FAIL);
    EXPECT_EQ(DxSetMesShadow(1, 1, 0, 0, 0, 255), TAVRO_E_FAIL);
    DxInit(static_cast<HWND>(fake->windows.NewWindow()), 640, 480, 0);
}

}  // namespace
