// Text laid out in lines: the break rules (plain, Japanese, spaces, line feeds), the measuring
// and box exports over the fake GDI and device, the reveal, paging and odd input.
#include "text/text_layout.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "draw/context.h"
#include "include/tavro.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/quads.h"
#include "text/text_draw.h"

namespace {

using tavro::test::DrawnQuad;

// Converts text between two code pages through iconv. The output starts at twice the input's size
// plus 4, which leaves room for a CP932 pair that becomes three UTF-8 bytes; the resize then cuts
// off what iconv left unused. For "あ" to CP932 that is 3 bytes in, a buffer of 10, 8 left over and
// a result of 2. A failed conversion is reported, but the test goes on.
std::string Convert(const char* to, const char* from, const std::string& text) {
    iconv_t cd = iconv_open(to, from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in = text, out(text.size() * 2 + 4, '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    EXPECT_NE(iconv(cd, &src, &inLeft, &dst, &outLeft), static_cast<size_t>(-1)) << text;
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// Test texts are written in UTF-8 and handed to the library in code page 932.
std::string Sjis(const std::string& utf8) {
    return Convert("CP932", "UTF-8", utf8);
}
std::string Utf8(const std::string& sjis) {
    return Convert("UTF-8", "CP932", sjis);
}

// The height of a line. SetUp gives it to the fake font's metrics, and the tests expect lines to
// step down by it plus the gap, so n lines take n * 15 + (n - 1) * gap.
constexpr int kCell = 15;
constexpr int kNarrow = 10;  // every one-byte character's advance
constexpr int kWide = 20;    // every two-byte character's advance

// Fixture with the library started over the fake platform and glyphs whose advances are known, so
// that line widths can be worked out by hand: "ab" is 20 wide, "あい" is 40. Tests must give any
// other advance before the glyph is first used.
class TextLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DxInit(static_cast<HWND>(fake->windows.NewWindow()), 640, 480, 0);
        fake->fonts.metrics = tavro::TextMetrics{kCell, 12, 3, 0, 0, 6, 14};
        // One-byte characters get their glyphs up front; a test that needs another width
        // overwrites the entry with Advance, as the one for odd advances does.
        for (int c = 0x01; c < 0x80; ++c)
            Advance(static_cast<uint16_t>(c), kNarrow);
    }
    void TearDown() override {
        DxCoda();
        // Puts the code page back after a test that called ChooseUtf8. It comes after DxCoda, the
        // same order in which ChooseUtf8 sets the page while the library is shut down.
        DxSetTextCodePage(0);
    }

    // Registers a glyph for a code, replacing an earlier one. The box of a single non-zero level
    // gives the glyph something to draw, so even a space yields a quad when the layout shows it;
    // only the advance matters for the layout.
    void Advance(uint32_t code, int16_t advance) {
        tavro::fake::FakeGlyph g;
        g.blackBoxX = g.blackBoxY = 1;
        g.originY = 12;
        g.cellIncX = advance;
        g.levels = {64};
        fake->fonts.glyphs[code] = g;
    }
    // Gives every two-byte character of text the wide advance before its glyph is made; in UTF-8
    // every character from U+2E80 (kana, ideographs) but U+FFFD, the others the narrow one.
    void Widen(const std::string& text) {
        const tavro::CodePage& cp = fake->codePage;
        for (const char* p = text.c_str(); *p != '\0';) {
            const tavro::CharCode c = tavro::ReadChar(cp, p);
            const bool wide = cp.Utf8() ? c.code >= 0x2E80 && c.code != 0xFFFD : c.length == 2;
            // A glyph that is already registered is left alone, so a test's own advance survives.
            // In code page 932 a one-byte character is skipped, since SetUp dealt with the ASCII
            // ones; in UTF-8 a narrow one such as é has no entry yet and gets it here.
            if (!fake->fonts.glyphs.count(c.code) && (wide || cp.Utf8()))
                Advance(c.code, wide ? kWide : kNarrow);
            p += c.length;
        }
    }
    // Texts go to the library as they are written, in UTF-8, from here on.
    void ChooseUtf8() {
        DxCoda();
        ASSERT_EQ(DxSetTextCodePage(65001), 0);
        DxInit(static_cast<HWND>(fake->windows.NewWindow()), 640, 480, 0);
        utf8_ = true;
    }
    // Reaches the text drawer behind the exports, so that tests can look at the layout itself and
    // not only at what is drawn. It needs a current context, hence a call to DxInit before it.
    tavro::D2TEXTDRAW& Drawer() { return *tavro::TextDrawOf(*tavro::CurrentContext()); }

    // The lines of the layout as the characters each shows (UTF-8), joined by '|'.
    std::string Lines(const std::string& utf8, int wrap, bool kinsoku = true,
                      std::vector<int64_t>* widths = nullptr) {
        const std::string text = utf8_ ? utf8 : Sjis(utf8);
        Widen(text);
        DxSetFont("Face", 16, 0);
        tavro::LayoutOptions options;
        options.wrapWidth = wrap;
        options.kinsoku = kinsoku;
        const tavro::TextLayout* layout = Drawer().LayOut(text.c_str(), options);
        std::string out;
        for (const tavro::LaidLine& line : layout->lines) {
            // The first line is recognised by its address and not by out being empty, because a
            // first line without characters must still be followed by a separator: "\n\nab" gives
            // "||ab", where a test on out would lose a bar.
            if (&line != &layout->lines.front())
                out += '|';
            std::string shown;
            // A line is the half-open range from first to end in the layout's characters. Those
            // that do not show, such as spaces hanging at a wrap, are passed over. Offset and
            // length count bytes of the converted text, so multi-byte characters are copied whole.
            for (size_t i = line.first; i < line.end; ++i) {
                const tavro::LaidChar& c = layout->chars[i];
                if (c.shows)
                    shown.append(text, c.offset, c.character.length);
            }
            out += utf8_ ? shown : Utf8(shown);
            if (widths)
                widths->push_back(line.width);
        }
        // Dropped spaces and line feeds count as consumed too, so without a height limit the
        // layout has to account for every byte of the text.
        EXPECT_EQ(layout->consumed, text.size()) << utf8;
        return out;
    }

    // The textured quads of one frame, left to right within each row, rows top down.
    std::vector<DrawnQuad> Frame() {
        tavro::fake::FakeDevice& device = *fake->graphics.lastDevice;
        // The device keeps its draws from one frame to the next. Taking the count just before
        // DxEndDraw leaves only the draws which that call hands over, so earlier frames of the
        // same test do not mix in.
        const size_t first = device.draws.size();
        DxEndDraw();
        std::vector<DrawnQuad> quads =
            tavro::test::Textured(tavro::test::QuadsDrawn(device, first));
        // Tops are compared for exact equality, which works because the characters of one line
        // share the same top. After sorting, tests can address quads by index: with "abcd" above
        // "ef", index 4 is the e.
        std::sort(quads.begin(), quads.end(), [](const DrawnQuad& a, const DrawnQuad& b) {
            return a.Top() != b.Top() ? a.Top() < b.Top() : a.Left() < b.Left();
        });
        return quads;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so DxCoda still finds the
    // fake in place. Each test has its own, with no glyphs or draws from another test.
    tavro::fake::ScopedFakePlatform fake;
    bool utf8_ = false;
};

// Compares the first count quads by the bytes of their vertices and by texture, so positions,
// colours and texture coordinates must agree exactly, without a tolerance. A list that is too
// short is a mismatch; quads beyond count are not looked at.
bool SameQuads(const std::vector<DrawnQuad>& a, const std::vector<DrawnQuad>& b, size_t count) {
    if (a.size() < count || b.size() < count)
        return false;
    for (size_t i = 0; i < count; ++i) {
        if (std::memcmp(a[i].v, b[i].v, sizeof a[i].v) != 0 || a[i].texture != b[i].texture)
            return false;
    }
    return true;
}

// kNoStart marks characters that may not begin a line, kNoEnd those that may not finish one.
// Neighbours with different rules mark the edges of the ranges: the small っ at U+3063 may not
// start a line, つ at U+3064 may. No fixture is needed, as the rule depends on the Unicode value
// alone.
TEST(BreakRuleTest, CharactersGetTheirRuleByUnicodeValue) {
    const struct {
        char32_t unicode;
        tavro::BreakRule rule;
    } cases[] = {
        {U'a', tavro::BreakRule::kAny},          {U' ', tavro::BreakRule::kAny},
        {U',', tavro::BreakRule::kNoStart},      {U'.', tavro::BreakRule::kNoStart},
        {U';', tavro::BreakRule::kNoStart},      {U':', tavro::BreakRule::kNoStart},
        {U'!', tavro::BreakRule::kNoStart},      {U'?', tavro::BreakRule::kNoStart},
        {U')', tavro::BreakRule::kNoStart},      {U']', tavro::BreakRule::kNoStart},
        {U'}', tavro::BreakRule::kNoStart},      {U'(', tavro::BreakRule::kNoEnd},
        {U'[', tavro::BreakRule::kNoEnd},        {U'{', tavro::BreakRule::kNoEnd},
        {U'"', tavro::BreakRule::kAny},          {U'-', tavro::BreakRule::kAny},
        {U'\u3001', tavro::BreakRule::kNoStart},  // 、
        {U'\u3002', tavro::BreakRule::kNoStart},  // 。
        {U'\uFF0C', tavro::BreakRule::kNoStart},  // ，
        {U'\uFF0E', tavro::BreakRule::kNoStart},  // ．
        {U'\u30FB', tavro::BreakRule::kNoStart},  // ・
        {U'\uFF1A', tavro::BreakRule::kNoStart},  // ：
        {U'\uFF1B', tavro::BreakRule::kNoStart},  // ；
        {U'\uFF1F', tavro::BreakRule::kNoStart},  // ？
        {U'\uFF01', tavro::BreakRule::kNoStart},  // ！
        {U'\u309D', tavro::BreakRule::kNoStart},  // ゝ
        {U'\u309E', tavro::BreakRule::kNoStart},  // ゞ
        {U'\u30FD', tavro::BreakRule::kNoStart},  // ヽ
        {U'\u30FE', tavro::BreakRule::kNoStart},  // ヾ
        {U'\u3005', tavro::BreakRule::kNoStart},  // 々
        {U'\u30FC', tavro::BreakRule::kNoStart},  // ー
        {U'\u3063', tavro::BreakRule::kNoStart},  // っ
        {U'\u3083', tavro::BreakRule::kNoStart},  // ゃ
        {U'\u30A1', tavro::BreakRule::kNoStart},  // ァ
        {U'\u30F6', tavro::BreakRule::kNoStart},  // ヶ
        {U'\uFF6F', tavro::BreakRule::kNoStart},  // half-width ッ
        {U'\u300D', tavro::BreakRule::kNoStart},  // 」
        {U'\u300F', tavro::BreakRule::kNoStart},  // 』
        {U'\uFF09', tavro::BreakRule::kNoStart},  // ）
        {U'\u201D', tavro::BreakRule::kNoStart},  // ”
        {U'\u300C', tavro::BreakRule::kNoEnd},    // 「
        {U'\u300E', tavro::BreakRule::kNoEnd},    // 『
        {U'\u3010', tavro::BreakRule::kNoEnd},    // 【
        {U'\uFF08', tavro::BreakRule::kNoEnd},    // （
        {U'\u201C', tavro::BreakRule::kNoEnd},    // “
        {U'\u3042', tavro::BreakRule::kAny},      // あ, beside the small kana
        {U'\u3064', tavro::BreakRule::kAny},      // つ
        {U'\u30C4', tavro::BreakRule::kAny},      // ツ
        {U'\u65E5', tavro::BreakRule::kAny},      // 日
        {U'\uFFFD', tavro::BreakRule::kAny},     {U'\U0001F600', tavro::BreakRule::kAny},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tavro::BreakRuleOf(c.unicode), c.rule) << std::hex << c.unicode;
}

TEST_F(TextLayoutTest, TheUnicodeValueComesFromTheTextCodePage) {
    // A reference, so the switch to page 1252 further down is seen through the same name.
    const tavro::CodePage& cp = fake->codePage;
    const struct {
        const char* bytes;
        char32_t unicode;
    } cases[] = {
        {"a", U'a'},
        {"\x81\x42", U'\u3002'},  // 。
        {"\x82\xe1", U'\u3083'},  // ゃ
        {"\x81\x75", U'\u300C'},  // 「
        {"\xff", U'\u30FB'},      // what the page makes of a byte it has no character for
    };
    for (const auto& c : cases) {
        const tavro::CharCode code = tavro::ReadChar(cp, c.bytes);
        EXPECT_EQ(tavro::UnicodeOf(cp, c.bytes, code), c.unicode) << c.bytes;
    }
    // In Western European the same lead byte is a one-byte character of its own.
    fake->codePage.SetSystemPage(1252);
    // Page 1252 has the euro sign at 0x80, so a single byte gives a character here.
    const char euro[] = "\x80";
    EXPECT_EQ(tavro::UnicodeOf(cp, euro, tavro::ReadChar(cp, euro)), U'\u20AC');
}

// The rules push a break back, never forward. In "あいう。え" three kana fill 60, but the stop may not
// start a line, so う goes down with it. In "あい」。" both closers are barred, so the break moves back
// to before い. When no place is left, as in "」」」」", the line is cut where it is full. Letters
// break at spaces: "ab cd." at 50 has no room for the stop and goes back to the space. A word
// wider than the box starts on a new line and is cut there.
TEST_F(TextLayoutTest, LinesBreakByTheRules) {
    // One-byte characters advance 10, two-byte ones 20.
    const struct {
        const char* what;
        const char* text;
        int wrap;
        bool kinsoku;
        const char* lines;
    } cases[] = {
        {"between any two double-byte characters", "あいうえお", 60, true, "あいう|えお"},
        {"a line exactly as wide as the box", "あいう", 60, true, "あいう"},
        {"no wrapping at width 0", "あいうえお", 0, true, "あいうえお"},
        {"a stop takes the character before it", "あいう。え", 60, true, "あい|う。え"},
        {"two closers take one more", "あい」。", 60, true, "あ|い」。"},
        {"small kana", "あいうゃ", 60, true, "あい|うゃ"},
        {"the long vowel mark", "あいうー", 60, true, "あい|うー"},
        {"full-width exclamation", "あいう！", 60, true, "あい|う！"},
        {"an opening bracket goes to the next line", "あい「う", 60, true, "あい|「う"},
        {"an opening bracket after an opening one", "あ（「う", 60, true, "あ|（「う"},
        {"without kinsoku the plain break", "あいう。え", 60, false, "あいう|。え"},
        {"without kinsoku brackets stay", "あい「う", 60, false, "あい「|う"},
        {"closers only: the plain break", "」」」」", 60, true, "」」」|」"},
        {"openers only: the plain break", "「「「「", 60, true, "「「「|「"},
        {"an ASCII comma after kana", "あいう,", 60, true, "あい|う,"},
        {"an ASCII comma without kinsoku", "あいう,", 60, false, "あいう|,"},
        {"an ASCII parenthesis before kana", "あい(う", 50, true, "あい|(う"},
        {"between kana and a word", "あいabc", 60, true, "あい|abc"},
        {"words after spaces", "ab cd ef", 50, true, "ab cd|ef"},
        {"spaces at a wrap are dropped", "ab   cd", 30, true, "ab|cd"},
        {"a word wider than the box", "abcdefgh", 30, true, "abc|def|gh"},
        {"a long word after a short one", "ab cdefgh", 30, true, "ab|cde|fgh"},
        {"a long word keeps its stop", "abcd.", 30, true, "abc|d."},
        {"no break inside a word between words", "ab cd.", 50, true, "ab|cd."},
        {"an ASCII opener after a space", "ab (cd", 40, true, "ab|(cd"},
        {"a character wider than the box", "あい", 10, true, "あ|い"},
        {"leading spaces of a line stay", "  ab", 0, true, "  ab"},
        {"only spaces before the first character", "   abcd", 30, true, "   a|bcd"},
        {"line feeds", "ab\ncd", 0, true, "ab|cd"},
        {"CR LF", "ab\r\ncd", 0, true, "ab|cd"},
        {"a final line feed adds no line", "ab\n", 0, true, "ab"},
        {"empty lines", "\n\nab", 0, true, "||ab"},
        {"a lone CR is a character", "a\rb", 0, true, "a\rb"},
        {"line feeds inside wrapping", "abcd\nef", 30, true, "abc|d|ef"},
        {"a double-byte space is a character", "あ　い", 40, true, "あ　|い"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lines(c.text, c.wrap, c.kinsoku), c.lines) << c.what;
}

// In UTF-8 the same rules by the characters' values: kana and ideographs of three bytes, and of
// four past U+FFFF, break anywhere and keep their kinsoku; two-byte Latin letters are letters,
// breaking only at spaces; a malformed run is one character.
TEST_F(TextLayoutTest, Utf8LinesBreakByTheSameRules) {
    ChooseUtf8();
    const std::string kanji4 = "\xF0\xA0\x80\x8B";  // U+2000B, an ideograph past U+FFFF
    // Some literals are split in two because c and d are hexadecimal digits: written together,
    // \xA9cd would be read as one escape. The malformed run shows by its width that it is a single
    // character: three of 10 after "あい" would make 70 and break inside the run at 60.
    const struct {
        const char* what;
        std::string text;
        int wrap;
        bool kinsoku;
        std::string lines;
    } cases[] = {
        {"between any two kana", "あいうえお", 60, true, "あいう|えお"},
        {"a stop takes the character before it", "あいう。え", 60, true, "あい|う。え"},
        {"small kana", "あいうゃ", 60, true, "あい|うゃ"},
        {"an opening bracket goes to the next line", "あい「う", 60, true, "あい|「う"},
        {"without kinsoku the plain break", "あいう。え", 60, false, "あいう|。え"},
        {"a four-byte ideograph breaks as kana do", "あい" + kanji4 + "う", 60, true,
         "あい" + kanji4 + "|う"},
        {"and keeps the stop after it", "あい" + kanji4 + "。", 60, true, "あい|" + kanji4 + "。"},
        {"two-byte letters break only at spaces",
         "ab \xC3\xA9\xC3\xA9"
         "cd",
         50, true,
         "ab|\xC3\xA9\xC3\xA9"
         "cd"},
        {"Hangul syllables break anywhere", "한국어입니다", 60, true, "한국어|입니다"},
        {"a malformed run is one character", "あい\x80\xBF\x80う", 60, true, "あい\x80\xBF\x80|う"},
        {"a run cut short at the end wraps whole", "あいう\xE3\x81", 60, true, "あいう|\xE3\x81"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lines(c.text, c.wrap, c.kinsoku), c.lines) << c.what;

    // shown counts characters, whatever their bytes: é, the four-byte ideograph, a malformed
    // run, あ.
    const std::string text = "\xC3\xA9" + kanji4 + "\x80\x80あ";
    // The text has 4 characters in 2 + 4 + 2 + 3 = 11 bytes. The loop expects 11 back for each
    // value of shown, 0 included, because shown limits what is drawn and not how much of the text
    // the box takes.
    Widen(text);
    DxSetFont("Face", 16, 0);
    for (int shown = 0; shown <= 4; ++shown) {
        DxStartDraw(0, 0, 0);
        EXPECT_EQ(DxBoxMes(text.c_str(), 10, 10, 200, 100, 0, 0.5f, 255, 255, 255, 255, 0, shown),
                  static_cast<int>(text.size()));
        EXPECT_EQ(Frame().size(), static_cast<size_t>(shown)) << shown;
    }
}

// A space counts towards the width only while it fits and does not hang at a wrap. In "ab  \ncd"
// at 30 the first space ends at 30 and counts, the second would end at 40 and does not; without
// wrapping both count, which gives 40. Alignment depends on these widths.
TEST_F(TextLayoutTest, LineWidthsLeaveOutSpacesThatDoNotCount) {
    const struct {
        const char* what;
        const char* text;
        int wrap;
        std::vector<int64_t> widths;
    } cases[] = {
        {"hanging spaces at a wrap", "ab   cd", 30, {20, 20}},
        {"spaces before a line feed, while they fit", "ab  \ncd", 30, {30, 20}},
        {"spaces before a line feed without wrapping", "ab  \ncd", 0, {40, 20}},
        {"a line of a line feed only", "\nab", 0, {0, 20}},
        {"kana", "あいうえお", 60, {60, 40}},
    };
    for (const auto& c : cases) {
        std::vector<int64_t> widths;
        // The returned text is ignored; only the widths, added in line order, are wanted.
        Lines(c.text, c.wrap, true, &widths);
        EXPECT_EQ(widths, c.widths) << c.what;
    }
}

TEST_F(TextLayoutTest, MeasureMesCountsLinesWidthAndHeight) {
    // Kept in a variable of its own because the table stores only the pointer from c_str.
    const std::string kana = Sjis("あいうえお");
    Widen(kana);
    DxSetFont("Face", 16, 0);
    const struct {
        const char* what;
        const char* text;
        int wrap, gap;
        int lines, width, height;
    } cases[] = {
        {"one line", "abc", 0, 4, 1, 30, kCell},
        {"wrapped, gaps between lines", kana.c_str(), 60, 4, 2, 60, 2 * kCell + 4},
        {"three lines, negative gap", "a\nbb\nc", 0, -5, 3, 20, 3 * kCell - 10},
        {"empty", "", 0, 4, 0, 0, 0},
        {"null", nullptr, 30, 4, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Starting from -1 shows that the empty and the null text write zeros and do not just
        // leave the variables alone. Width is that of the widest line; for three lines with gap -5
        // the height is 45 - 10 = 35.
        int width = -1, height = -1;
        EXPECT_EQ(DxMeasureMes(c.text, c.wrap, c.gap, &width, &height), c.lines) << c.what;
        EXPECT_EQ(width, c.width) << c.what;
        EXPECT_EQ(height, c.height) << c.what;
        EXPECT_EQ(DxMeasureMes(c.text, c.wrap, c.gap, nullptr, nullptr), c.lines) << c.what;
    }
    int width = 7;
    // A negative wrap width is an error, unlike 0, which turns wrapping off. On failure the output
    // keeps its value, here 7.
    EXPECT_EQ(DxMeasureMes("abc", -1, 0, &width, nullptr), TAVRO_E_FAIL);
    EXPECT_EQ(width, 7);
}

// A single left-aligned line must match DxPlainMes quad for quad. If the layout added up the
// rounded widths in place of the advances, the characters after the first odd one would drift
// apart from the plain text.
TEST_F(TextLayoutTest, OneLineMeasuresAndDrawsAsPlainMes) {
    // Odd advances: the quads are rounded up to even widths, the pen is not.
    Advance('a', 7);
    Advance('b', 9);
    // The code of a two-byte character has its lead byte in the high half, as in the bytes
    // \x82\xa0 of the text below.
    Advance(0x82a0, 13);
    DxSetFont("Face", 16, 0);
    const char* text = "ab\x82\xa0 ba";
    int width = 0;
    EXPECT_EQ(DxMeasureMes(text, 0, 0, &width, nullptr), 1);
    EXPECT_EQ(width, 7 + 9 + 13 + kNarrow + 9 + 7);

    DxStartDraw(0, 0, 0);
    DxPlainMes(text, 31, 47, 0.5f, 10, 20, 30, 40);
    const auto plain = Frame();
    DxStartDraw(0, 0, 0);
    // The box is far wider than the line's 55, so nothing wraps, and -1 shows every character.
    EXPECT_EQ(DxBoxMes(text, 31, 47, 1000, 100, 0, 0.5f, 10, 20, 30, 40, TAVRO_BOX_LEFT, -1),
              static_cast<int>(std::strlen(text)));
    const auto box = Frame();
    // Six characters give six quads: the space in the middle of the line is drawn as well, since
    // it does not hang at a wrap.
    ASSERT_EQ(box.size(), 6u);
    EXPECT_TRUE(SameQuads(plain, box, 6));
}

// The space after "abcd" would end at 50, beyond the box of 45, so it hangs: it has no quad and
// does not shift the line. The free space is 45 - 40 = 5 and 45 - 20 = 25; centring takes half of
// it rounded down, right alignment all of it. The result is still 7, as the hanging space is
// consumed.
TEST_F(TextLayoutTest, BoxMesAlignsEachLineAndStepsByCellAndGap) {
    DxSetFont("Face", 16, 0);
    // "abcd" and "ef" in a box of 45: widths 40 and 20.
    const struct {
        int flags;
        float firstLeft[2];
    } cases[] = {
        {TAVRO_BOX_LEFT, {100, 100}},
        {TAVRO_BOX_CENTER, {102, 112}},  // floor of 5 / 2 and 25 / 2
        {TAVRO_BOX_RIGHT, {105, 125}},
        {TAVRO_BOX_RIGHT | TAVRO_BOX_NO_KINSOKU, {105, 125}},
    };
    for (const auto& c : cases) {
        DxStartDraw(0, 0, 0);
        EXPECT_EQ(DxBoxMes("abcd ef", 100, 50, 45, 100, 3, 0.5f, 255, 255, 255, 255, c.flags, -1),
                  7);
        const auto quads = Frame();
        // An assertion and not an expectation, because the checks below index up to quads[5].
        ASSERT_EQ(quads.size(), 6u) << c.flags;
        EXPECT_FLOAT_EQ(quads[0].Left(), c.firstLeft[0]) << c.flags;
        EXPECT_FLOAT_EQ(quads[0].Top(), 50) << c.flags;
        EXPECT_FLOAT_EQ(quads[4].Left(), c.firstLeft[1]) << c.flags;
        EXPECT_FLOAT_EQ(quads[4].Top(), 50 + kCell + 3) << c.flags;
        if (c.flags & TAVRO_BOX_RIGHT) {
            // Even advances: each line's last quad ends exactly on the box's right edge.
            EXPECT_FLOAT_EQ(quads[3].Left() + quads[3].Width(), 145) << c.flags;
            EXPECT_FLOAT_EQ(quads[5].Left() + quads[5].Width(), 145) << c.flags;
        }
    }
}

// The result is a byte offset from the start of the text, with the space or line feed that ended
// the last line already skipped. A line is taken only if it fits in full: three lines with gap 1
// need 45 + 2 = 47, so a height of 45 takes two and returns 6; with gap -5 they need 35 and all 8
// bytes are taken. A box or text that holds nothing gives 0, not an error.
TEST_F(TextLayoutTest, BoxMesReturnsWhereTheNextPageStarts) {
    DxSetFont("Face", 16, 0);
    // Three lines "ab", "cd", "ef" in a box 20 wide; lines 15 high, 15 + gap apart.
    const struct {
        const char* what;
        const char* text;
        int width, height, gap;
        int result;
    } cases[] = {
        {"one line: past its hanging space", "ab cd ef", 20, 15, 0, 3},
        {"two lines", "ab cd ef", 20, 30, 0, 6},
        {"a third line not in full", "ab cd ef", 20, 44, 0, 6},
        {"everything", "ab cd ef", 20, 45, 0, 8},
        {"the gap counts between lines", "ab cd ef", 20, 45, 1, 6},
        {"a negative gap", "ab cd ef", 20, 35, -5, 8},
        {"past a line feed", "ab\ncd", 100, 15, 0, 3},
        {"past a CR LF", "ab\r\ncd", 100, 15, 0, 4},
        {"a box too low for one line", "ab cd ef", 20, 14, 0, 0},
        {"no width", "ab", 0, 100, 0, 0},
        {"negative height", "ab", 100, -1, 0, 0},
        {"an empty text", "", 100, 100, 0, 0},
        {"a null text", nullptr, 100, 100, 0, 0},
    };
    for (const auto& c : cases) {
        DxStartDraw(0, 0, 0);
        EXPECT_EQ(DxBoxMes(c.text, 0, 0, c.width, c.height, c.gap, 0.5f, 255, 255, 255, 255, 0, -1),
                  c.result)
            << c.what;
        DxEndDraw();
    }
}

TEST_F(TextLayoutTest, PagingThroughTheResultShowsEveryLineOnce) {
    const std::string text = Sjis("あいうえお。かきくけこ「さしすせそ」\nたちつてと abc def");
    Widen(text);
    DxSetFont("Face", 16, 0);
    // Gives the shown text of the lines that fit a height, with the same wrap width of 70 as the
    // DxBoxMes call below. Offsets count from the pointer passed in, so it works from the start of
    // any page.
    const auto lineTexts = [&](const char* from, int height) {
        tavro::LayoutOptions options;
        options.wrapWidth = 70;
        options.maxHeight = height;
        const tavro::TextLayout& layout = *Drawer().LayOut(from, options);
        std::vector<std::string> lines;
        for (const tavro::LaidLine& line : layout.lines) {
            std::string shown;
            for (size_t i = line.first; i < line.end; ++i) {
                if (layout.chars[i].shows)
                    shown.append(from + layout.chars[i].offset, layout.chars[i].character.length);
            }
            lines.push_back(shown);
        }
        return lines;
    };
    const std::vector<std::string> whole = lineTexts(text.c_str(), -1);
    // More than four lines make at least three pages of two lines, so the paging loop really
    // crosses page boundaries.
    ASSERT_GT(whole.size(), 4u);
    std::vector<std::string> paged;
    for (const char* page = text.c_str(); *page != '\0';) {
        DxStartDraw(0, 0, 0);
        const int taken =
            DxBoxMes(page, 0, 0, 70, 2 * kCell, 0, 0.5f, 255, 255, 255, 255, TAVRO_BOX_LEFT, -1);
        DxEndDraw();
        // A result of 0 would leave page where it is and the loop would not end.
        ASSERT_GT(taken, 0);
        // DxBoxMes returns only a count, so the page is laid out again with the same height to
        // learn its lines. This must happen before page moves on.
        const std::vector<std::string> lines = lineTexts(page, 2 * kCell);
        paged.insert(paged.end(), lines.begin(), lines.end());
        page += taken;
    }
    // Holds only if each page begins exactly where a line of the whole text begins; a space or
    // line feed left over at a page start would change the lines after it.
    EXPECT_EQ(paged, whole);
}

TEST_F(TextLayoutTest, ShownDrawsAPrefixOfTheSameLayout) {
    const std::string text = Sjis("あい う\r\nえお。アコ");
    Widen(text);
    DxSetFont("Face", 16, 0);
    // Centred on purpose: if only the shown characters were laid out, a lone あ would be centred by
    // its own 20 and start at 30, whereas within "あい" it starts at 20.
    const auto draw = [&](int shown) {
        DxStartDraw(0, 0, 0);
        DxBoxMes(text.c_str(), 10, 10, 60, 100, 2, 0.5f, 255, 255, 255, 255, TAVRO_BOX_CENTER,
                 shown);
        return Frame();
    };
    const auto all = draw(-1);
    // Lines "あい", "う", "えお。", "アコ"; characters in order: あ い, the space hanging at the
    // wrap (not drawn), う CR LF え お 。 ア コ.
    const struct {
        // Counts characters of the text, drawn or not. The third is the hanging space, so 3 still
        // gives 2 quads; う is the fourth, CR and LF the fifth and sixth, so 4 to 6 give 3.
        // Negative values and those past the end show everything.
        int shown;
        size_t quads;
    } cases[] = {
        {0, 0}, {1, 1},  {2, 2},  {3, 2},  {4, 3},       {6, 3},
        {7, 4}, {10, 7}, {11, 8}, {12, 8}, {INT_MAX, 8}, {-7, 8},
    };
    ASSERT_EQ(all.size(), 8u);
    for (const auto& c : cases) {
        const auto some = draw(c.shown);
        EXPECT_EQ(some.size(), c.quads) << c.shown;
        // Drawn in the same places as in the whole text: a reveal never reflows.
        for (const DrawnQuad& q : some) {
            EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const DrawnQuad& a) {
                return std::memcmp(a.v, q.v, sizeof q.v) == 0;
            })) << c.shown;
        }
    }
}

TEST_F(TextLayoutTest, PrepareMesMakesTheGlyphsBeforeTheyAreDrawn) {
    const std::string text = Sjis("日あい");
    Widen(text);
    DxSetFont("Face", 16, 0);
    EXPECT_EQ(DxPrepareMes(text.c_str()), 0);
    EXPECT_EQ(DxPrepareMes(nullptr), 0);
    // Taken after both prepare calls, so the difference below counts only the queries that layout
    // and drawing add. Had the three characters not been prepared, their queries would show up
    // there too.
    const int queries = fake->fonts.outlineQueries;
    DxStartDraw(0, 0, 0);
    DxBoxMes(text.c_str(), 0, 0, 200, 100, 0, 0.5f, 255, 255, 255, 255, 0, -1);
    EXPECT_EQ(Frame().size(), 3u);
    // The space the layout takes the cell height from is the only new glyph.
    EXPECT_EQ(fake->fonts.outlineQueries - queries, 2);
}

TEST_F(TextLayoutTest, BadInputFailsOrLaysOutNothing) {
    // No current font.
    int width = 5;
    // These calls have to come before DxSetFont below, as they rely on no font having been chosen
    // yet. Measuring leaves width untouched when it fails.
    EXPECT_EQ(DxMeasureMes("ab", 0, 0, &width, nullptr), TAVRO_E_FAIL);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(DxBoxMes("ab", 0, 0, 100, 100, 0, 0.5f, 255, 255, 255, 255, 0, -1), TAVRO_E_FAIL);
    EXPECT_EQ(DxPrepareMes("ab"), TAVRO_E_FAIL);

    DxSetFont("Face", 16, 0);
    // Values that DxBoxMes does not take as flags; they fail the call and are not masked or
    // ignored.
    const int flags[] = {3, 0x4, 0x20, INT_MIN, -1};
    for (int f : flags)
        EXPECT_EQ(DxBoxMes("ab", 0, 0, 100, 100, 0, 0.5f, 255, 255, 255, 255, f, -1), TAVRO_E_FAIL)
            << f;

    // Extremes of every number: nothing crashes and the result stays within the text.
    const int extremes[] = {INT_MIN, -1, 0, 1, INT_MAX};
    // Ends with a lead byte that has no second byte, so reading a two-byte character there must
    // stop at the terminator.
    const char* text = "ab cd\n\x82\xa0\x82\xa2 ef\x82";
    const int length = static_cast<int>(std::strlen(text));
    for (int a : extremes) {
        for (int b : extremes) {
            DxStartDraw(0, 0, 0);
            // Each extreme takes its turn as position, size, gap and count. Even a negative size
            // has to give a count from 0 to the length, not the error code.
            const int taken = DxBoxMes(text, a, b, a, b, b, 0.5f, 255, 255, 255, 255, 0, a);
            EXPECT_GE(taken, 0) << a << " " << b;
            EXPECT_LE(taken, length) << a << " " << b;
            // The roles are swapped and the box is as large as it can be, so the box's own size
            // does not cut the layout short. The result is not checked; the call only has to
            // return.
            DxBoxMes(text, b, a, INT_MAX, INT_MAX, a, 0.5f, 255, 255, 255, 255, 2, b);
            DxEndDraw();
            int w = -1, h = -1;
            // A negative wrap width is an error, so only the others are measured. Even at width 1,
            // less than a character's advance, the text must give at least one line.
            if (a >= 0) {
                EXPECT_GE(DxMeasureMes(text, a, b, &w, &h), 1) << a << " " << b;
            }
        }
    }
    // Without a context the exports fail as they do without a font. TearDown calls DxCoda once
    // more, so a second call has to do no harm.
    DxCoda();
    EXPECT_EQ(DxMeasureMes("ab", 0, 0, nullptr, nullptr), TAVRO_E_FAIL);
    EXPECT_EQ(DxBoxMes("ab", 0, 0, 100, 100, 0, 0.5f, 255, 255, 255, 255, 0, -1), TAVRO_E_FAIL);
    EXPECT_EQ(DxPrepareMes("ab"), TAVRO_E_FAIL);
}

}  // namespace
