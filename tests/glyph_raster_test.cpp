// The rasteriser on its own, over the fake GDI and code page: what GDI is asked for a character,
// the calls a glyph costs, the metrics and ink box that come back, and the cell of texels painted
// from them.
#include "text/glyph_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "platform/fake/fake_codepage.h"
#include "platform/fake/fake_fonts.h"

namespace {

using tavro::GlyphQuery;
using tavro::GlyphRaster;
using tavro::InkBox;
using tavro::fake::FakeGlyph;
using By = GlyphQuery::By;
using V = std::vector<std::string>;

// A tuple compares all four members at once, so a single EXPECT_EQ covers both the position and
// the size of the box.
auto Fields(const InkBox& b) {
    return std::make_tuple(b.left, b.top, b.width, b.height);
}

// Advance 7, a 5 x 9 black box one texel in and one row below the top of a cell whose ascent is
// 12, every texel's level different.
FakeGlyph Ramp() {
    // With the fixture's ascent of 12, originY 11 puts the ink box's top at 12 - 11 = 1, and
    // originX 1 is its left.
    FakeGlyph g;
    g.blackBoxX = 5;
    g.blackBoxY = 9;
    g.originX = 1;
    g.originY = 11;
    g.cellIncX = 7;
    // The row step of 7 exceeds the 5 columns, so no value repeats: row 0 holds 0 to 4, row 1
    // holds 7 to 11, and the last is 8 * 7 + 4 = 60, below the full coverage of 64. The levels are
    // packed 5 to a row, without the padding of a GDI bitmap.
    for (uint32_t j = 0; j < 9; ++j) {
        for (uint32_t i = 0; i < 5; ++i)
            g.levels.push_back(static_cast<uint8_t>(j * 7 + i));
    }
    return g;
}

TEST(GlyphQueryTest, ACharacterIsAskedByItsBytesOrByItsUnicodeValue) {
    // A byte query keeps the code as it stands; a unit query carries its Unicode value on the
    // chosen page, so 0x82A0 on 932 is asked as 0x3042. The column count follows the bytes of the
    // code, even where there is nothing to ask for.
    struct Case {
        uint32_t page;  // the text code page chosen, 0 for none
        bool unicode;
        uint16_t code;
        By by;
        uint32_t asked;
        uint8_t columns;
        bool blank;
    } cases[] = {
        {0, false, 'A', By::kBytes, 0x41, 1, false},
        {0, false, 0x20, By::kBytes, 0x20, 1, true},
        {0, false, 0x8140, By::kBytes, 0x8140, 2, true},
        {0, false, 0x82A0, By::kBytes, 0x82A0, 2, false},
        {932, true, 'A', By::kUnit, 0x41, 1, false},
        {932, true, 0x20, By::kUnit, 0x20, 1, true},
        {932, true, 0x8140, By::kUnit, 0x3000, 2, true},
        {932, true, 0x82A0, By::kUnit, 0x3042, 2, false},
        // 0x8140 is the ideographic space in Shift-JIS only.
        {936, true, 0x8140, By::kUnit, 0x30FB, 2, false},
        // Two characters of a page without lead bytes: no single unit to ask for.
        {1252, true, 0x8358, By::kNothing, 0, 2, false},
    };
    for (const Case& c : cases) {
        // A new code page for each row keeps one row's Select from reaching the next; rows with
        // page 0 run on the state the fake starts in.
        tavro::fake::FakeCodePage cp;
        if (c.page) {
            ASSERT_TRUE(cp.Select(c.page));
        }
        const GlyphQuery q = tavro::QueryGlyph(cp, c.unicode, c.code);
        // The failure message prints the code in decimal: 0x8140 shows as 33088.
        EXPECT_EQ(std::tie(q.by, q.code, q.columns, q.blank),
                  std::tie(c.by, c.asked, c.columns, c.blank))
            << c.page << " " << c.code;
    }
}

class GlyphRasterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The cases below lean on three of these: the height 15 becomes the cell height, the
        // ascent 12 less originY gives the ink box's top, and the average width 6 is the advance
        // per column when there is no outline.
        fonts.metrics = tavro::TextMetrics{15, 12, 3, 0, 0, 6, 14};
        font = fonts.MakeFont(
            tavro::FontDesc{-16, 0, 0, 0, 0, 0, 0, 0, 128, 7, 0, 2, 0x31, "Face", nullptr});
        fonts.calls.clear();
    }
    tavro::fake::FakeFontSystem fonts;
    tavro::FontHandle font = nullptr;
};

TEST_F(GlyphRasterTest, AGlyphIsTwoOutlineCallsAndTheTextMetricsWithItsInkBoxKept) {
    // The ink box comes out at left -3 and top 12 - 14 = -2, unclipped. Rows of 15 pad to 16
    // bytes, hence the 16 * 24 = 384 bytes asked for in the second call.
    FakeGlyph past = Ramp();  // reaching past the cell on every side
    past.originX = -3;
    past.originY = 14;
    past.blackBoxX = 15;
    past.blackBoxY = 24;
    past.levels.assign(15 * 24, 9);
    FakeGlyph unwritten = Ramp();  // a 1 x 1 box and no bitmap, as GDI gives a blank
    unwritten.blackBoxX = unwritten.blackBoxY = 1;
    unwritten.bitmapSize = 0;
    // Rows of 5 texels take 8 bytes each, so 16 bytes hold two rows and the ink height drops from
    // 9 to 2.
    FakeGlyph shortBitmap = Ramp();
    shortBitmap.bitmapSize = 2 * 8;  // two rows of the nine
    // The first outline call supplies the metrics and the size, the second fetches the bitmap.
    // That is why outlined stays true with an empty ink box, and why a failing outline leaves one
    // GlyphOutline call in the log.
    struct Case {
        const char* what;
        FakeGlyph glyph;
        GlyphQuery query;
        bool failOutline, failMetrics;
        V calls;
        bool outlined;
        int32_t advance, cellHeight;
        InkBox ink;
    } cases[] = {
        {"by its bytes",
         Ramp(),
         {By::kBytes, 'A', 1, false},
         false,
         false,
         {"GlyphOutline(1,0x41,6,0,null)", "GlyphOutline(1,0x41,6,72,buffer)", "TextMetrics(1)"},
         true,
         7,
         15,
         {1, 1, 5, 9}},
        {"by its unit",
         Ramp(),
         {By::kUnit, 'A', 1, false},
         false,
         false,
         {"GlyphOutlineW(1,0x41,6,0,null)", "GlyphOutlineW(1,0x41,6,72,buffer)", "TextMetrics(1)"},
         true,
         7,
         15,
         {1, 1, 5, 9}},
        {"past the cell: the box is GDI's",
         past,
         {By::kBytes, 'A', 1, false},
         false,
         false,
         {"GlyphOutline(1,0x41,6,0,null)", "GlyphOutline(1,0x41,6,384,buffer)", "TextMetrics(1)"},
         true,
         7,
         15,
         {-3, -2, 15, 24}},
        {"a blank keeps its advance, not its coverage",
         Ramp(),
         {By::kBytes, 'A', 1, true},
         false,
         false,
         {"GlyphOutline(1,0x41,6,0,null)", "GlyphOutline(1,0x41,6,72,buffer)", "TextMetrics(1)"},
         true,
         7,
         15,
         {}},
        {"no bitmap: no second call",
         unwritten,
         {By::kBytes, 'A', 1, false},
         false,
         false,
         {"GlyphOutline(1,0x41,6,0,null)", "TextMetrics(1)"},
         true,
         7,
         15,
         {}},
        {"a short bitmap: only its rows",
         shortBitmap,
         {By::kBytes, 'A', 1, false},
         false,
         false,
         {"GlyphOutline(1,0x41,6,0,null)", "GlyphOutline(1,0x41,6,16,buffer)", "TextMetrics(1)"},
         true,
         7,
         15,
         {1, 1, 5, 2}},
        {"no outline: the average width",
         Ramp(),
         {By::kBytes, 'A', 1, false},
         true,
         false,
         {"GlyphOutline(1,0x41,6,0,null)", "TextMetrics(1)"},
         false,
         6,
         15,
         {}},
        {"no outline of a two-byte code: twice the average width",
         Ramp(),
         {By::kBytes, 'A', 2, false},
         true,
         false,
         {"GlyphOutline(1,0x41,6,0,null)", "TextMetrics(1)"},
         false,
         12,
         15,
         {}},
        {"nothing to ask",
         Ramp(),
         {By::kNothing, 0, 2, false},
         false,
         false,
         {"TextMetrics(1)"},
         false,
         12,
         15,
         {}},
        {"no text metrics: no cell, the ascent 0",
         Ramp(),
         {By::kBytes, 'A', 1, false},
         false,
         true,
         {"GlyphOutline(1,0x41,6,0,null)", "GlyphOutline(1,0x41,6,72,buffer)", "TextMetrics(1)"},
         true,
         7,
         0,
         {1, -11, 5, 9}},
        {"neither",
         Ramp(),
         {By::kBytes, 'A', 1, false},
         true,
         true,
         {"GlyphOutline(1,0x41,6,0,null)", "TextMetrics(1)"},
         false,
         0,
         0,
         {}},
    };
    for (const Case& c : cases) {
        // The font system is shared by all rows, so each pass sets the glyph, both failure
        // switches and the log anew. Every query that reaches GDI asks for 'A', so one entry
        // serves them all.
        fonts.glyphs['A'] = c.glyph;
        fonts.failingCodes.clear();
        if (c.failOutline)
            fonts.failingCodes.insert('A');
        fonts.textMetricsFail = c.failMetrics;
        // Cleared last before the call, so that the log compared below holds the rasteriser's
        // calls alone, in order.
        fonts.calls.clear();
        const GlyphRaster r = tavro::RasteriseGlyph(fonts, font, c.query);
        EXPECT_EQ(fonts.calls, c.calls) << c.what;
        EXPECT_EQ(r.outlined, c.outlined) << c.what;
        EXPECT_EQ(r.advance, c.advance) << c.what;
        EXPECT_EQ(r.cellHeight, c.cellHeight) << c.what;
        EXPECT_EQ(Fields(r.ink), Fields(c.ink)) << c.what;
        // An empty box has no texels to compare, so for these rows neither pitch nor coverage is
        // checked.
        if (r.ink.Empty())
            continue;
        // The coverage is GDI's bitmap: padded rows, each level where the black box has it.
        EXPECT_EQ(r.pitch, (c.glyph.blackBoxX + 3u) & ~3u) << c.what;
        // An ASSERT, because the loop below would otherwise read past the end of the vector.
        ASSERT_GE(r.coverage.size(), r.pitch * r.ink.height) << c.what;
        for (uint32_t j = 0; j < r.ink.height; ++j) {
            for (uint32_t i = 0; i < r.ink.width; ++i) {
                // The two sides have different strides: texel 2,1 of the ramp is coverage[8 * 1 +
                // 2] and levels[5 * 1 + 2], both 9.
                ASSERT_EQ(r.coverage[r.pitch * j + i], c.glyph.levels[c.glyph.blackBoxX * j + i])
                    << c.what << " " << i << "," << j;
            }
        }
    }
}

// A 6 x 5 cell painted from ink boxes inside, across every edge and wholly outside it. The
// levels run past 64 (GDI's full coverage), which paints as 64 does. InkInCell is the box of the
// cell's texels that lie in the ink box (all zero for none).
TEST(PaintCellTest, TheInkBoxIsClippedToTheCellAndNothingOutsideTheCellIsWritten) {
    constexpr uint32_t kW = 6, kH = 5;
    constexpr size_t kPitch = 4 * (kW + 3);  // three texels of the page beside the cell
    // Four of these bytes make 0xCDCDCDCD, which no painted texel can equal: those are 0 or have
    // 0xFFFFFF in their low 24 bits.
    constexpr uint8_t kUntouched = 0xCD;
    constexpr int32_t kFar = std::numeric_limits<int32_t>::min();
    // Several boxes only touch an edge: left -3 with width 3 ends at column 0, and left 6 starts
    // just past the last column. The final one spans columns 0 and 1, but its huge height still
    // ends far above row 0.
    const InkBox boxes[] = {
        {1, 1, 3, 2},
        {-2, -1, 10, 8},
        {4, 3, 5, 5},
        {-3, 0, 3, 5},
        {6, 0, 2, 2},
        {0, -4, 2, 4},
        {0, 5, 2, 2},
        {0, 0, 0, 3},
        {0, 0, 0, 0},
        {kFar, kFar, 9, 9},
        {-1, kFar, 3, 0xFFFFFFFFu / 8},
    };
    for (const InkBox& box : boxes) {
        GlyphRaster r;
        r.outlined = true;
        r.ink = box;
        r.pitch = (box.width + 3u) & ~3u;
        // Without the cap the last box, with a pitch of 4, would need about 2 GB of coverage.
        const size_t rows = std::min<size_t>(box.height, 16);  // no cell row lies further in
        r.coverage.resize(r.pitch * rows);
        // The values run 0, 5, 10 up to 75 and repeat every 16 bytes, so 65, 70 and 75 exercise
        // the limit at 64.
        for (size_t k = 0; k < r.coverage.size(); ++k)
            r.coverage[k] = static_cast<uint8_t>(k * 5 % 80);
        std::vector<uint8_t> page(kPitch * (kH + 2), kUntouched);
        tavro::PaintCell(r, kW, kH, page.data(), kPitch);

        const std::string what = std::to_string(box.left) + "," + std::to_string(box.top) + " " +
                                 std::to_string(box.width) + "x" + std::to_string(box.height);
        // A right edge of 0 doubles as the mark for no ink yet, since the first inked texel raises
        // it to at least 1.
        tavro::Rect inked{0, 0, 0, 0};
        for (uint32_t y = 0; y < kH + 2; ++y) {
            for (uint32_t x = 0; x < kW + 3; ++x) {
                uint32_t texel;
                std::memcpy(&texel, page.data() + kPitch * y + 4 * x, 4);
                uint32_t want = 0xCDCDCDCDu;
                if (x < kW && y < kH) {
                    // In 64 bits, because x less a left of INT32_MIN does not fit in 32: 0 becomes
                    // 2147483648.
                    const int64_t i = int64_t{x} - box.left, j = int64_t{y} - box.top;
                    // Cell texels outside the ink box must be written as 0, not left as they were.
                    want = 0;
                    if (i >= 0 && j >= 0 && i < box.width && j < box.height) {
                        const bool first = inked.right == 0;
                        const int32_t cx = static_cast<int32_t>(x), cy = static_cast<int32_t>(y);
                        inked = {first ? cx : std::min(inked.left, cx),
                                 first ? cy : std::min(inked.top, cy),
                                 std::max(inked.right, cx + 1), std::max(inked.bottom, cy + 1)};
                        const uint32_t level = std::min<uint32_t>(
                            r.coverage[r.pitch * static_cast<size_t>(j) + static_cast<size_t>(i)],
                            64);
                        // White with the coverage as alpha: 64 gives 64 * 255 / 65 = 251 and 32
                        // gives 125. Level 0 inside the box is 0x00FFFFFF, unlike the plain 0
                        // outside it.
                        want = (level * 255 / 65) << 24 | 0xFFFFFFu;
                    }
                }
                ASSERT_EQ(texel, want) << what << " at " << x << "," << y;
            }
        }
        // Only the box counts here, not the levels, so a texel of level 0 is still inside. The
        // edges on the right and bottom are exclusive: 4,3 5x5 gives 4, 3, 6, 5.
        const tavro::Rect got = tavro::InkInCell(box, kW, kH);
        EXPECT_EQ(std::make_tuple(got.left, got.top, got.right, got.bottom),
                  std::make_tuple(inked.left, inked.top, inked.right, inked.bottom))
            << what;
    }
}

}  // namespace
