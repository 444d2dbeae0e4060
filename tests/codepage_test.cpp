// The text code page a host may choose: which pages it takes, the lead-byte rule every walk then
// follows, and glyphs and face names made by their Unicode values, on a system whose own ANSI
// code page is 1252 unless a test says otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/context.h"
#include "include/tavro.h"
#include "lists/items.h"
#include "platform/fake/fake_platform.h"
#include "text/fonts.h"
#include "text/mbcs.h"
#include "text/text_draw.h"

namespace {

using tavro::fake::kShiftJis;
using tavro::fake::kWesternEuropean;
using V = std::vector<std::string>;

// "スコア" in Shift-JIS, and the same as the UTF-16 the system would give.
constexpr const char* kSukoa = "\x83\x58\x83\x52\x83\x41";

class CodePageTest : public ::testing::Test {
  protected:
    CodePageTest() { fake->codePage.systemPage = kWesternEuropean; }
    void TearDown() override { DxCoda(); }

    void Init() { DxInit(static_cast<HWND>(fake->windows.NewWindow()), 640, 480, 0); }
    tavro::FONTTEXSET* Font(const char* face) {
        DxSetFont(face, 16, 0);
        return tavro::TextDrawOf(*tavro::CurrentContext())->CurrentFont();
    }

    tavro::fake::ScopedFakePlatform fake;
};

TEST_F(CodePageTest, OnlyKnownPagesOfOneOrTwoBytesAreTakenAndOnlyOutsideALiveContext) {
    const tavro::CodePage& cp = fake->codePage;
    struct Case {
        int page;
        int result;
        uint32_t selectedAfter;
    } cases[] = {
        {932, 0, kShiftJis},
        {65001, TAVRO_E_FAIL, kShiftJis},  // UTF-8
        {65000, TAVRO_E_FAIL, kShiftJis},  // UTF-7
        {12345, TAVRO_E_FAIL, kShiftJis},  // unknown
        {-1, TAVRO_E_FAIL, kShiftJis},
        {1252, 0, kWesternEuropean},
        {936, 0, 936},
        {0, 0, tavro::kSystemCodePage},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DxSetTextCodePage(c.page), c.result) << c.page;
        EXPECT_EQ(cp.Selected(), c.selectedAfter) << c.page;
    }
    // Between DxInit and DxCoda the strings already taken were read in the page of the time.
    Init();
    EXPECT_EQ(DxSetTextCodePage(932), TAVRO_E_FAIL);
    EXPECT_EQ(cp.Selected(), tavro::kSystemCodePage);
    DxCoda();
    EXPECT_EQ(DxSetTextCodePage(932), 0);
    EXPECT_EQ(cp.Selected(), kShiftJis);
    EXPECT_TRUE(cp.DiffersFromSystem());
    fake->codePage.systemPage = kShiftJis;
    EXPECT_FALSE(cp.DiffersFromSystem());
}

TEST_F(CodePageTest, EveryWalkFollowsTheChosenPagesLeadBytes) {
    const tavro::CodePage& cp = fake->codePage;
    // On the 1252 system every byte is a character of its own; with 932 chosen, pairs.
    EXPECT_EQ(tavro::ReadChar(cp, kSukoa).length, 1);
    EXPECT_EQ(tavro::CharCount(cp, kSukoa), 6u);
    // 0x0D after a lead byte is a trail byte under 932, a line break under 1252.
    EXPECT_EQ(tavro::SplitItems(cp, "\x83\x0d\x83\x41"), (V{"\x83", "\x83\x41"}));
    ASSERT_EQ(DxSetTextCodePage(932), 0);
    EXPECT_EQ(tavro::ReadChar(cp, kSukoa).code, 0x8358);
    EXPECT_EQ(tavro::CharCount(cp, kSukoa), 3u);
    EXPECT_EQ(tavro::SplitItems(cp, "\x83\x0d\x83\x41"), (V{"\x83\x0d\x83\x41"}));
}

TEST_F(CodePageTest, WithAPageChosenGlyphsAndFaceNamesGoByUnicodeAndKeepTheirCodes) {
    ASSERT_EQ(DxSetTextCodePage(932), 0);
    Init();
    fake->fonts.metrics = tavro::TextMetrics{15, 12, 3, 0, 0, 6, 14};
    tavro::fake::FakeGlyph wide;  // the fake finds it by the unit GDI is asked for
    wide.blackBoxX = wide.blackBoxY = 2;
    wide.cellIncX = 13;
    wide.levels.assign(4, 64);
    fake->fonts.glyphs[0x30B9] = wide;
    tavro::FONTTEXSET* font = Font("\x83\x58\x83\x52 Face");
    tavro::FONTTEXSINGLE* g = font->GetGlyph(0x8358);
    EXPECT_EQ(fake->fonts.calls,
              (V{"MakeFont(-16,0,0,0,0,0,0,0,128,7,0,2,49,L\"\\u30B9\\u30B3 Face\")",
                 "GlyphOutlineW(1,0x30b9,6,0,null)", "GlyphOutlineW(1,0x30b9,6,8,buffer)",
                 "TextMetrics(1)"}));
    EXPECT_EQ(font->glyphs[0x8358], g);
    EXPECT_EQ(g->advance, 13);
    EXPECT_NE(g->texture, nullptr);
    fake->fonts.calls.clear();
    font->GetGlyph('A');
    EXPECT_EQ(fake->fonts.calls[0], "GlyphOutlineW(1,0x41,6,0,null)");

    // The walk of a line asks for each two-byte character once, by its Unicode value.
    fake->fonts.calls.clear();
    DxStartDraw(0, 0, 0);
    EXPECT_EQ(DxPlainMes(kSukoa, 0, 0, 0.5f, 255, 255, 255, 255), 0);
    DxEndDraw();
    EXPECT_EQ(fake->fonts.calls,
              (V{"GlyphOutlineW(1,0x30b3,6,0,null)", "GlyphOutlineW(1,0x30b3,6,160,buffer)",
                 "TextMetrics(1)", "GlyphOutlineW(1,0x30a2,6,0,null)",
                 "GlyphOutlineW(1,0x30a2,6,160,buffer)", "TextMetrics(1)"}));
}

TEST_F(CodePageTest, WithTheDefaultGlyphsAndFaceNamesGoByTheirBytes) {
    Init();
    tavro::FONTTEXSET* font = Font("\x83\x58 Face");
    font->GetGlyph(0x8358);
    ASSERT_EQ(fake->fonts.calls.size(), 4u);
    EXPECT_EQ(fake->fonts.calls[0], "MakeFont(-16,0,0,0,0,0,0,0,128,7,0,2,49,\x83\x58 Face)");
    EXPECT_EQ(fake->fonts.calls[1], "GlyphOutline(1,0x8358,6,0,null)");
}

}  // namespace
