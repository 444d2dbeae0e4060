// UTF-8 as the text code page: the stepping rules (every length, every malformed kind, the end of
// the string), the walks against a reference reader, the glyph table over the whole code range,
// the font's character map for characters past U+FFFF, and the edit buffer over mixed text.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "draw/context.h"
#include "edit/text_buffer.h"
#include "include/tavro.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/utf8_reference.h"
#include "text/cmap.h"
#include "text/code_table.h"
#include "text/glyph_walk.h"
#include "text/mbcs.h"
#include "text/text_draw.h"

namespace {

using tavro::test::RefChar;
using tavro::test::RefDecode;

tavro::fake::FakeCodePage Utf8Page() {
    tavro::fake::FakeCodePage cp;
    cp.Select(tavro::kUtf8CodePage);
    return cp;
}

std::vector<RefChar> Walk(const tavro::CodePage& cp, const std::string& s) {
    std::vector<RefChar> out;
    for (const char* p = s.c_str(); *p != '\0';) {
        const tavro::CharCode c = tavro::ReadChar(cp, p);
        out.push_back(RefChar{c.code, c.length});
        p += c.length;
    }
    return out;
}

TEST(Utf8Stepping, EachLengthEachMalformedKindAndTheStringsEnd) {
    const tavro::fake::FakeCodePage cp = Utf8Page();
    constexpr uint32_t R = 0xFFFD;
    struct Case {
        const char* name;
        std::string s;
        std::vector<RefChar> chars;
    } cases[] = {
        {"one byte", "A", {{0x41, 1}}},
        {"two bytes", "\xC3\xA9", {{0xE9, 2}}},
        {"lowest two-byte", "\xC2\x80", {{0x80, 2}}},
        {"three bytes", "\xE3\x81\x82", {{0x3042, 3}}},
        {"Hangul", "\xED\x95\x9C", {{0xD55C, 3}}},  // ED below A0 is no surrogate
        {"last of the basic plane", "\xEF\xBF\xBF", {{0xFFFF, 3}}},
        {"four bytes", "\xF0\x9D\x94\xB8", {{0x1D538, 4}}},
        {"last character", "\xF4\x8F\xBF\xBF", {{0x10FFFF, 4}}},
        {"stray continuation",
         "\x80"
         "A",
         {{R, 1}, {0x41, 1}}},
        {"continuation run",
         "\x80\xBF\x80"
         "A",
         {{R, 3}, {0x41, 1}}},
        {"truncated by the NUL", "\xE3\x81", {{R, 2}}},
        {"truncated by a letter",
         "\xE3\x81"
         "A",
         {{R, 2}, {0x41, 1}}},
        {"truncated, then a character", "\xF0\x9D\xC3\xA9", {{R, 2}, {0xE9, 2}}},
        {"truncated, then a whole sequence", "\xE3\x81\xE3\x81\x82", {{R, 2}, {0x3042, 3}}},
        {"overlong two bytes",
         "\xC0\xAF"
         "A",
         {{R, 2}, {0x41, 1}}},
        {"overlong three bytes", "\xE0\x80\xAF", {{R, 3}}},
        {"overlong four bytes", "\xF0\x80\x80\xAF", {{R, 4}}},
        {"surrogate",
         "\xED\xA0\x80"
         "A",
         {{R, 3}, {0x41, 1}}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {{R, 4}}},
        {"no lead byte at all",
         "\xF5\xFF\xFE"
         "A",
         {{R, 3}, {0x41, 1}}},
        {"malformed between characters",
         "\xC3\xA9\xFF\xE3\x81\x82",
         {{0xE9, 2}, {R, 1}, {0x3042, 3}}},
        {"lone lead at the end", "A\xF0", {{0x41, 1}, {R, 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Walk(cp, c.s), c.chars) << c.name;
        EXPECT_EQ(RefDecode(c.s), c.chars) << c.name;  // the reference agrees with the table
    }
}

TEST(Utf8Stepping, BoundedReadsStopAtTheirEndAndConversionsFollowTheSameRuns) {
    // A sequence cut by the buffer's end is malformed, whatever follows in memory.
    const char bytes[] = "\xE3\x81\x82";
    EXPECT_EQ(tavro::ReadUtf8(bytes, 2).length, 2u);
    EXPECT_EQ(tavro::ReadUtf8(bytes, 2).value, 0xFFFDu);
    EXPECT_EQ(tavro::ReadUtf8(bytes, 3).value, 0x3042u);

    std::u16string units;
    const std::string s = "a\xF0\x9D\x94\xB8\x80\x80\xC3\xA9";
    ASSERT_TRUE(tavro::Utf8ToUtf16(s.data(), s.size(), &units));
    EXPECT_EQ(units, u"a\xD835\xDD38\xFFFD\u00E9");
    std::string back;
    for (const char16_t* u : {u"a", u"\u00E9", u"\u3042", u"\xD835\xDD38"})
        EXPECT_TRUE(tavro::Utf16CharToUtf8(u, std::char_traits<char16_t>::length(u), &back));
    EXPECT_EQ(back, "a\xC3\xA9\xE3\x81\x82\xF0\x9D\x94\xB8");
    const char16_t lone[] = {0xD835, 0xDC00};
    EXPECT_FALSE(tavro::Utf16CharToUtf8(lone, 1, &back));      // a high half alone
    EXPECT_FALSE(tavro::Utf16CharToUtf8(lone + 1, 1, &back));  // a low half alone
    EXPECT_EQ(back.size(), 10u);
}

// Random strings built from UTF-8's byte classes, so that well-formed, truncated and malformed
// sequences all occur often.
std::string RandomUtf8ish(std::mt19937& rng, size_t n) {
    const uint8_t pool[] = {0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                            0xDF, 0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF3, 0xF4, 0xF5, 0xFF};
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s.push_back(static_cast<char>(pool[rng() % sizeof pool]));
    return s;
}

TEST(Utf8Stepping, TheWalkMatchesTheReferenceReaderOnRandomBytes) {
    const tavro::fake::FakeCodePage cp = Utf8Page();
    std::mt19937 rng(28);
    for (int round = 0; round < 3000; ++round) {
        const std::string s = RandomUtf8ish(rng, rng() % 12);
        ASSERT_EQ(Walk(cp, s), RefDecode(s)) << ::testing::PrintToString(s);
    }
}

TEST(Utf8Stepping, ComparisonAndSplittingKeepCharactersWhole) {
    const tavro::fake::FakeCodePage cp = Utf8Page();
    EXPECT_EQ(tavro::MbsCompare(cp, "\xC3\xA9", "\xE3\x81\x82"), -1);  // U+E9 < U+3042
    EXPECT_EQ(tavro::MbsCompare(cp, "\xE3\x81\x82", "\xF0\x9D\x94\xB8"), -1);
    EXPECT_EQ(tavro::MbsCompare(cp, "\x80", "\x81"), -1);  // two malformed runs stay apart
    EXPECT_EQ(tavro::MbsCompare(cp, "\xC3\xA9", "\xC3\xA9"), 0);
    // A malformed run ends at a line break: the break is a well-formed character.
    const std::vector<std::string> items =
        tavro::MbsTokenize(cp, "\xC3\xA9\r\n\xE3\x81\x82\x80\n\xF0\x9D\x94\xB8", "\r\n");
    EXPECT_EQ(items,
              (std::vector<std::string>{"\xC3\xA9", "\xE3\x81\x82\x80", "\xF0\x9D\x94\xB8"}));
}

TEST(CodeTable, HoldsAnyCodeAndGrowsWithTheBlocksUsed) {
    tavro::CodeTable<int> table;
    EXPECT_EQ(table.Find(0x41), nullptr);
    EXPECT_EQ(table.Find(0x10FFFF), nullptr);
    EXPECT_EQ(table.Bytes(), 0u);
    int values[6] = {};
    const uint32_t codes[] = {0x41, 0x42, 0x8358, 0x3042, 0x1D538, 0x10FFFF};
    for (int i = 0; i < 6; ++i)
        table.Place(codes[i]) = &values[i];
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(table.Find(codes[i]), &values[i]) << codes[i];
    EXPECT_EQ(table.Find(0x43), nullptr);
    EXPECT_EQ(table.Find(0x1D539), nullptr);
    EXPECT_EQ(table.Find(0xFFFFFFFF), nullptr);
    // Five blocks of 256 (0x41 and 0x42 share one) and the top: far from a table of every code.
    EXPECT_LT(table.Bytes(), 5 * 256 * sizeof(int*) + 0x1100 * sizeof(void*) + 5 * 64);
    int seen = 0;
    table.ForEach([&](int*) { ++seen; });
    EXPECT_EQ(seen, 6);
    table.Clear();
    EXPECT_EQ(table.Find(0x41), nullptr);
    EXPECT_EQ(table.Bytes(), 0u);
}

// A 'cmap' table with a (3,1) format 4 stub and a (3,10) format 12 subtable of the given groups.
std::vector<uint8_t> Cmap(const std::vector<std::array<uint32_t, 3>>& groups,
                          uint16_t format = 12) {
    std::vector<uint8_t> t;
    auto u16 = [&](uint32_t v) {
        t.push_back(static_cast<uint8_t>(v >> 8));
        t.push_back(static_cast<uint8_t>(v));
    };
    auto u32 = [&](uint32_t v) {
        u16(v >> 16);
        u16(v & 0xFFFF);
    };
    u16(0), u16(2);
    u16(3), u16(1), u32(20);       // format 4 (ignored), at 20
    u16(3), u16(10), u32(20 + 4);  // the full-repertoire one, at 24
    u16(4), u16(0);                // a stub where format 4 would be
    u16(format), u16(0), u32(16 + 12 * static_cast<uint32_t>(groups.size())), u32(0);
    u32(static_cast<uint32_t>(groups.size()));
    for (const auto& g : groups)
        u32(g[0]), u32(g[1]), u32(g[2]);
    return t;
}

TEST(CharacterMap, FindsIndicesPastTheBasicPlaneAndDistrustsBrokenTables) {
    const std::vector<uint8_t> t = Cmap({{0x41, 0x5A, 36}, {0x1D538, 0x1D550, 900}});
    const tavro::CharacterMap map = tavro::CharacterMap::Parse(t.data(), t.size());
    struct Case {
        uint32_t value;
        uint16_t index;
    } cases[] = {{0x41, 36},     {0x5A, 61},   {0x5B, 0}, {0x1D538, 900},
                 {0x1D550, 924}, {0x1D551, 0}, {0x10, 0}, {0x10FFFF, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(map.IndexOf(c.value), c.index) << std::hex << c.value;

    const std::vector<uint8_t> many = Cmap({{0x20000, 0x2A6DF, 5}}, 13);  // one glyph for all
    EXPECT_EQ(tavro::CharacterMap::Parse(many.data(), many.size()).IndexOf(0x20BB7), 5);

    const std::vector<uint8_t> overlapping = Cmap({{0x100, 0x200, 1}, {0x150, 0x300, 9}});
    EXPECT_TRUE(tavro::CharacterMap::Parse(overlapping.data(), overlapping.size()).Empty());
    for (size_t cut = 0; cut < t.size(); ++cut)  // every truncation: no group read past the end
        EXPECT_EQ(tavro::CharacterMap::Parse(t.data(), cut).IndexOf(0x1D550), 0) << cut;
}

// ---- drawing and editing UTF-8 -----------------------------------------------------------------

class Utf8TextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(DxSetTextCodePage(65001), 0);
        fake->fonts.cmapTable = Cmap({{0x1D538, 0x1D550, 900}});
        DxInit(static_cast<HWND>(fake->windows.NewWindow()), 640, 480, 0);
        DxSetFont("Caf\xC3\xA9", 16, 0);
        font = tavro::TextDrawOf(*tavro::CurrentContext())->CurrentFont();
    }
    void TearDown() override {
        DxCoda();
        DxSetTextCodePage(0);
    }
    tavro::fake::ScopedFakePlatform fake;
    tavro::FONTTEXSET* font = nullptr;
};

TEST_F(Utf8TextTest, GlyphsGoByUnicodeValueAndPastTheBasicPlaneByGlyphIndex) {
    using V = std::vector<std::string>;
    struct Case {
        const char* text;
        V outlineCalls;  // the first query of each new glyph
    } cases[] = {
        {"\xC3\xA9", {"GlyphOutlineW(1,0xe9,6,0,null)"}},
        {"\xED\x95\x9C", {"GlyphOutlineW(1,0xd55c,6,0,null)"}},
        {"\xF0\x9D\x94\xB9", {"GlyphOutlineIndex(1,0x385,6,0,null)"}},  // 900 + 1
        {"\xF0\xA0\xAE\xB7", {"GlyphOutlineIndex(1,0x0,6,0,null)"}},    // unmapped: missing glyph
        {"\xFF\xFE", {"GlyphOutlineW(1,0xfffd,6,0,null)"}},             // one U+FFFD for the run
        {"\xC3\xA9\xF0\x9D\x94\xB9", {}},                               // both made already
    };
    int cmapReads = 0;
    for (const Case& c : cases) {
        fake->fonts.calls.clear();
        DxPlainMes(c.text, 0, 0, 0.5f, 255, 255, 255, 255);
        V firsts;
        for (const std::string& call : fake->fonts.calls) {
            cmapReads += call.rfind("FontData", 0) == 0;
            if (call.rfind("GlyphOutline", 0) == 0 && call.find(",0,null)") != std::string::npos)
                firsts.push_back(call);
        }
        EXPECT_EQ(firsts, c.outlineCalls) << c.text;
    }
    EXPECT_EQ(fake->fonts.faces.begin()->second, "L\"Caf\\u00E9\"");
    // The character map is read once (its size, then its bytes), at the first character past
    // U+FFFF.
    EXPECT_EQ(cmapReads, 2);
    EXPECT_NE(font->glyphs.Find(0x1D539), nullptr);
    EXPECT_NE(font->glyphs.Find(0xFFFD), nullptr);
}

// An outlined character is asked of GDI as its glyph is, and kept by its whole code: U+1D539
// and U+D539, alike in their low 16 bits, are two glyphs and two outlines.
TEST_F(Utf8TextTest, StyledGlyphsGoByTheWholeCodeAsGlyphsDo) {
    using V = std::vector<std::string>;
    ASSERT_EQ(DxSetMesOutline(1, 0, 0, 0, 255), 0);
    const struct {
        const char* text;
        V outlineCalls;  // the first query of each new glyph, then of its outline
    } cases[] = {
        {"\xF0\x9D\x94\xB9",
         {"GlyphOutlineIndex(1,0x385,6,0,null)", "GlyphOutlineIndex(1,0x385,6,0,null)"}},
        {"\xED\x94\xB9", {"GlyphOutlineW(1,0xd539,6,0,null)", "GlyphOutlineW(1,0xd539,6,0,null)"}},
        {"\xF0\x9D\x94\xB9\xED\x94\xB9", {}},
    };
    DxStartDraw(0, 0, 0);
    for (const auto& c : cases) {
        fake->fonts.calls.clear();
        DxPlainMes(c.text, 0, 0, 0.5f, 255, 255, 255, 255);
        V firsts;
        for (const std::string& call : fake->fonts.calls) {
            if (call.rfind("GlyphOutline", 0) == 0 && call.find(",0,null)") != std::string::npos)
                firsts.push_back(call);
        }
        EXPECT_EQ(firsts, c.outlineCalls) << c.text;
    }
    DxEndDraw();
    DxSetMesOutline(0, 0, 0, 0, 0);
}

TEST_F(Utf8TextTest, TheEditBufferStepsMixedLengthsAndKeepsMalformedRunsWhole) {
    // é, あ, a malformed run of three bytes, 𝔸, b
    const std::string text =
        "\xC3\xA9\xE3\x81\x82\x80\xE3\x81\xF0\x9D\x94\xB8"
        "b";
    tavro::CTavroTextBufferWithCaret b(fake->codePage, font);
    ASSERT_EQ(b.InsertText(0, text.c_str()), static_cast<int32_t>(text.size()));
    EXPECT_EQ(std::string(b.Data()), text);  // every byte kept
    const std::vector<int32_t> starts = {0, 2, 5, 8, 12, 13};
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        EXPECT_EQ(b.NextPos(starts[i]), starts[i + 1]);
        EXPECT_EQ(b.PrevPos(starts[i + 1]), starts[i]);
        for (int32_t inside = starts[i] + 1; inside < starts[i + 1]; ++inside) {
            EXPECT_EQ(b.PrevPos(inside), -1) << inside;
            EXPECT_EQ(b.CharStartAt(inside), starts[i]) << inside;
            EXPECT_EQ(b.WidthAt(inside), 0) << inside;
        }
        EXPECT_GT(b.WidthAt(starts[i]), 0) << starts[i];
    }
    struct Case {
        int32_t at;
        std::string after;
    } deletions[] = {
        {5,
         "\xC3\xA9\xE3\x81\x82\xF0\x9D\x94\xB8"
         "b"},  // the malformed run, whole
        {5,
         "\xC3\xA9\xE3\x81\x82"
         "b"},  // the four-byte character
        {0,
         "\xE3\x81\x82"
         "b"},
        {0, "b"},
    };
    for (const Case& d : deletions) {
        b.DeleteCharAt(d.at);
        EXPECT_EQ(std::string(b.Data()), d.after) << d.at;
    }
    // Bytes typed one at a time become one character when the last arrives.
    b.InsertByte(0, 0xF0);
    b.InsertByte(1, 0x9D);
    b.InsertByte(2, 0x94);
    EXPECT_EQ(b.NextPos(0), 3);  // a malformed run for now
    b.InsertByte(3, 0xB8);
    EXPECT_EQ(b.NextPos(0), 4);
    EXPECT_EQ(b.WidthAt(0), font->GetGlyph(0x1D538)->advance);
}

}  // namespace
