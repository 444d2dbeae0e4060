// The edit text buffer: positions on character boundaries, per-byte widths that move with their
// bytes, the insert and delete clamping, the lone lead byte, PosFromX's rounding, and the
// incremental re-measuring checked against measuring the whole text after every edit.
#include "edit/text_buffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "draw/context.h"
#include "include/tavro.h"
#include "platform/fake/fake_platform.h"
#include "text/mbcs.h"
#include "text/text_draw.h"

namespace {

using tavro::CTavroTextBufferWithCaret;

// The fake font of height 16: one-byte characters 8 pixels wide, two-byte ones 16.
class TextBufferTest : public ::testing::Test {
  protected:
    // The order matters: the font is selected in the context DxInit creates, and CurrentFont is
    // then read from that context.
    void SetUp() override {
        DxInit(static_cast<HWND>(fake->windows.NewWindow()), 640, 480, 0);
        DxSetFont("face", 16, 0);
        font = tavro::TextDrawOf(*tavro::CurrentContext())->CurrentFont();
    }
    void TearDown() override { DxCoda(); }

    // The text goes through InsertText, which leaves out a trailing lone lead byte. A test that
    // needs one adds it with InsertByte.
    std::unique_ptr<CTavroTextBufferWithCaret> Make(const char* text = "") {
        auto b = std::make_unique<CTavroTextBufferWithCaret>(fake->codePage, font);
        b->InsertText(0, text);
        return b;
    }
    // Length counts the terminator, so the list has one entry more than the text has bytes and
    // closes with the terminator's -1.
    static std::vector<int32_t> Widths(const CTavroTextBufferWithCaret& b) {
        std::vector<int32_t> w;
        for (int32_t i = 0; i < b.Length(); ++i)
            w.push_back(b.WidthAt(i));
        return w;
    }
    static std::string Text(const CTavroTextBufferWithCaret& b) { return std::string(b.Data()); }

    // A member is constructed before SetUp and destroyed after TearDown, so DxInit and DxCoda both
    // run on the fake platform.
    tavro::fake::ScopedFakePlatform fake;
    // Borrowed from the current context, not owned by the fixture.
    tavro::FONTTEXSET* font = nullptr;
};

// A two-byte character (hiragana a) in code page 932.
constexpr const char* kA = "\x82\xa0";

TEST_F(TextBufferTest, EmptyText) {
    auto b = Make();
    EXPECT_EQ(b->Length(), 1);
    EXPECT_EQ(Widths(*b), std::vector<int32_t>({-1}));
    EXPECT_EQ(b->NextPos(0), 0);
    EXPECT_EQ(b->PrevPos(0), 0);
    EXPECT_EQ(b->TextWidth(0, 0), 0);
    for (int x : {-50, 0, 3, 100})
        EXPECT_EQ(b->PosFromX(0, x), 0) << x;
}

// The text has a at 0, the two-byte character at 1 and 2, and its end at 3. Stepping forward from
// the end stays there, while a position outside the text or inside a character gives -1.
TEST_F(TextBufferTest, StepsOverTwoByteCharactersWhole) {
    auto b = Make((std::string("a") + kA).c_str());
    EXPECT_EQ(Widths(*b), std::vector<int32_t>({8, 16, 0, -1}));
    EXPECT_EQ(b->NextPos(0), 1);
    EXPECT_EQ(b->NextPos(1), 3);
    EXPECT_EQ(b->NextPos(3), 3);
    EXPECT_EQ(b->NextPos(-1), -1);
    EXPECT_EQ(b->NextPos(4), -1);
    EXPECT_EQ(b->PrevPos(3), 1);
    EXPECT_EQ(b->PrevPos(2), -1);  // inside the two-byte character
    EXPECT_EQ(b->PrevPos(1), 0);
    EXPECT_EQ(b->PrevPos(4), -1);
    EXPECT_EQ(b->PrevPos(-1), -1);
    EXPECT_EQ(b->CharStartAt(2), 1);
    EXPECT_EQ(b->TextWidth(0, 3), 24);
    // The end 2 lies inside the two-byte character, but its whole 16 is stored at its first byte,
    // so the sum is 8 + 16.
    EXPECT_EQ(b->TextWidth(-1, 2), 24);  // invalid start is 0
    EXPECT_EQ(b->TextWidth(1, 9), 0);    // invalid end is 0
    EXPECT_EQ(b->TextWidth(3, 1), 0);

    b->DeleteCharAt(1);
    EXPECT_EQ(Text(*b), "a");
    EXPECT_EQ(b->Length(), 2);
    EXPECT_EQ(Widths(*b), std::vector<int32_t>({8, -1}));
}

TEST_F(TextBufferTest, InsertAndDeleteClampTheirPositions) {
    auto b = Make("abc");
    // A position past the end and a negative one both append, which is why d and then e land after
    // abc.
    EXPECT_EQ(b->InsertText(7, "d"), 1);
    EXPECT_EQ(b->InsertText(-2, "e"), 1);
    EXPECT_EQ(Text(*b), "abcde");
    EXPECT_EQ(b->InsertText(0, nullptr), 0);
    EXPECT_EQ(b->InsertText(0, ""), 0);

    // The cases run in turn on one buffer, each starting from what the last one left. An end past
    // the text deletes nothing, while a start out of range counts as 0: {9, 2} removes the first
    // two bytes of cde.
    struct Case {
        int start, end;
        const char* left;
    } cases[] = {{1, 1, "abcde"}, {2, 1, "abcde"}, {0, 6, "abcde"}, {3, 9, "abcde"},
                 {-3, 2, "cde"},  {9, 2, "e"},     {0, 1, ""}};
    for (const Case& c : cases) {
        b->DeleteRange(c.start, c.end);
        EXPECT_EQ(Text(*b), c.left) << c.start << ", " << c.end;
        EXPECT_EQ(b->Length(), static_cast<int32_t>(std::string(c.left).size()) + 1);
        EXPECT_EQ(b->WidthAt(b->End()), -1);
    }
    b->InsertText(0, "a");
    b->DeleteCharAt(1);  // at the end: nothing
    b->DeleteCharAt(-1);
    EXPECT_EQ(Text(*b), "a");
}

TEST_F(TextBufferTest, LoneLeadBytePairsWithTheNextByteUntilItsTrailArrives) {
    auto b = Make("ab");
    // InsertByte keeps a lone lead byte, unlike InsertText. It takes the a (0x61) as its trail,
    // giving code 0x8261.
    b->InsertByte(0, 0x82);
    // The lead byte and the letter form one character for now.
    const int32_t pair = font->GetGlyph(0x8261)->advance;
    EXPECT_EQ(Widths(*b), std::vector<int32_t>({pair, 0, 8, -1}));
    EXPECT_EQ(b->PrevPos(2), 0);
    // The real trail byte goes between the two, so the a is released and gets its own width of 8
    // back.
    b->InsertByte(1, 0xa0);
    EXPECT_EQ(Text(*b), std::string(kA) + "ab");
    EXPECT_EQ(Widths(*b), std::vector<int32_t>({16, 0, 8, 8, -1}));
    EXPECT_EQ(b->PrevPos(3), 2);

    // At the end, a lone lead byte is one character until the trail byte comes.
    auto e = Make("a");
    e->InsertByte(1, 0x82);
    EXPECT_EQ(Widths(*e), std::vector<int32_t>({8, font->GetGlyph(0x82)->advance, -1}));
    e->InsertByte(2, 0xa0);
    EXPECT_EQ(Widths(*e), std::vector<int32_t>({8, 16, 0, -1}));
}

// An inserted text that ends in half a character would pair its lead byte with whatever follows.
TEST_F(TextBufferTest, InsertedTextLeavesOutATrailingLoneLeadByte) {
    // What is dropped depends on pairing from the start of the text, not on the last byte alone:
    // in three 0x82 bytes the first two pair and the third is left out, while a followed by two of
    // them is kept whole.
    struct Case {
        std::string text;
        std::string inserted;
    } cases[] = {{"ab\x82", "ab"},
                 {"\x82", ""},
                 {"\x82\x82\x82", "\x82\x82"},
                 {std::string(kA), std::string(kA)},
                 {"a\x82\x82", "a\x82\x82"},
                 {"a\x81\x82\x83", "a\x81\x82"}};
    for (const Case& c : cases) {
        auto b = Make("xy");
        EXPECT_EQ(b->InsertText(1, c.text.c_str()), static_cast<int32_t>(c.inserted.size()));
        EXPECT_EQ(Text(*b), "x" + c.inserted + "y");
        // Had a lead byte been left before it, y would be a trail byte with width 0.
        EXPECT_EQ(b->WidthAt(b->End() - 1), 8) << "y stays a character of its own";
    }
}

TEST_F(TextBufferTest, PosFromXRoundsAtHalfCharacters) {
    auto b = Make("abc");
    // A character after the first answers from half its own width past its left edge: b starts at
    // 8 and answers from 12, c starts at 16 and answers from 20. The end answers from the full
    // width, 24.
    struct Case {
        int from, to, pos;
    } cases[] = {{-40, -1, 0}, {0, 11, 0}, {12, 19, 1}, {20, 23, 2}, {24, 200, 3}};
    for (const Case& c : cases) {
        for (int x = c.from; x <= c.to; ++x)
            EXPECT_EQ(b->PosFromX(0, x), c.pos) << x;
    }
    // From a later first position x is measured from that character: X = x + 8 from the start.
    for (int x = -20; x <= 30; ++x)
        EXPECT_EQ(b->PosFromX(1, x), b->PosFromX(0, x + 8)) << x;
    EXPECT_EQ(b->PosFromX(3, 5), b->PosFromX(0, 5));  // first at the end counts as 0
    // A negative first also counts as 0, and 13 falls in b's range of 12 to 19.
    EXPECT_EQ(b->PosFromX(-1, 13), 1);

    // Trail bytes are skipped: a two-byte character is one 16-pixel step.
    auto d = Make((std::string("a") + kA + "b").c_str());
    // The two-byte character starts at 8 and answers from 8 + 8 = 16, b from 24 + 4 = 28, and the
    // end from 32.
    EXPECT_EQ(d->PosFromX(0, 15), 0);
    EXPECT_EQ(d->PosFromX(0, 16), 1);
    EXPECT_EQ(d->PosFromX(0, 27), 1);
    EXPECT_EQ(d->PosFromX(0, 28), 3);
    EXPECT_EQ(d->PosFromX(0, 32), 4);
}

TEST_F(TextBufferTest, WidthsMoveWithTheirBytesWithoutMeasuringAgain) {
    auto b = Make((std::string("a") + kA + "b").c_str());
    // The counters are read once Make has measured the text, so any later request to the fake
    // fonts shows as a difference.
    const int queries = fake->fonts.outlineQueries;
    const size_t glyphCalls = fake->fonts.calls.size();
    b->DeleteRange(0, 1);
    EXPECT_EQ(Widths(*b), std::vector<int32_t>({16, 0, 8, -1}));
    b->InsertText(1, "");
    EXPECT_EQ(fake->fonts.outlineQueries, queries);
    EXPECT_EQ(fake->fonts.calls.size(), glyphCalls);
}

TEST_F(TextBufferTest, FirstFittingStepsWholeCharacters) {
    auto b = Make((std::string("ab") + kA + "cd").c_str());  // 8 8 16 8 8
    // The result is the first character start from which the rest fits the width. The whole text
    // is 48 wide; from 1 it is 40, from 2 it is 32. At 31 the next candidate is 4, since 3 is a
    // trail byte.
    EXPECT_EQ(b->FirstFitting(0, b->End(), 48), 0);
    EXPECT_EQ(b->FirstFitting(0, b->End(), 47), 1);
    EXPECT_EQ(b->FirstFitting(0, b->End(), 32), 2);
    EXPECT_EQ(b->FirstFitting(0, b->End(), 31), 4);
    // An empty range is 0 wide, so the end itself fits a width of 0.
    EXPECT_EQ(b->FirstFitting(0, 4, 0), 4);
    EXPECT_EQ(b->FirstFitting(0, b->End(), -5), b->End());  // nothing fits: the end
    EXPECT_EQ(b->TextWidthUpTo(0, b->End(), 10), 16);       // stops once past the limit
}

TEST_F(TextBufferTest, WithoutAFontEverythingIsZeroWideButStillWhole) {
    // With all widths 0, a trail byte cannot be told by its width, yet PrevPos must still find the
    // character boundaries.
    CTavroTextBufferWithCaret b(fake->codePage, nullptr);
    b.InsertText(0, (std::string("a") + kA).c_str());
    EXPECT_EQ(Widths(b), std::vector<int32_t>({0, 0, 0, -1}));
    EXPECT_EQ(b.PrevPos(3), 1);
    EXPECT_EQ(b.PrevPos(2), -1);
    // The whole text is 0 wide, so x = 5 is already past its end.
    EXPECT_EQ(b.PosFromX(0, 5), 3);
}

// Measuring the whole text from its start after every edit, as a reference.
std::vector<int32_t> MeasuredFromScratch(const tavro::CodePage& cp, tavro::FONTTEXSET& font,
                                         const std::string& text) {
    // Starting from zeros leaves each trail byte at 0, as the buffer stores it; the extra entry is
    // for the terminator.
    std::vector<int32_t> w(text.size() + 1, 0);
    for (size_t i = 0; i < text.size();) {
        const tavro::CharCode c = tavro::ReadChar(cp, text.c_str() + i);
        w[i] = font.GetGlyph(c.code)->advance;
        i += c.length;
    }
    w[text.size()] = -1;
    return w;
}

// Boundaries by walking from the start: PrevPos and CharStartAt agree with it everywhere.
std::vector<int32_t> StartsFromScratch(const tavro::CodePage& cp, const std::string& text) {
    // Each byte maps to the first byte of its character and the end maps to itself: a and a
    // two-byte character give 0, 1, 1, 3.
    std::vector<int32_t> start(text.size() + 1);
    for (size_t i = 0; i < text.size();) {
        const size_t n = tavro::ReadChar(cp, text.c_str() + i).length;
        for (size_t k = 0; k < n; ++k)
            start[i + k] = static_cast<int32_t>(i);
        i += n;
    }
    start[text.size()] = static_cast<int32_t>(text.size());
    return start;
}

// Each step applies one random edit to both the buffer and a plain string, then compares text,
// widths and boundaries with values computed afresh from the string.
TEST_F(TextBufferTest, RandomEditsMatchMeasuringTheWholeText) {
    // Bytes that are lead bytes, possible trail bytes or both, so pairs split and join often.
    const char alphabet[] = {'a', 'b', '\x81', '\x82', '\xa0', '\xe0', '\x40'};
    // The fixed seed repeats the same edits on every run, so a reported step can be reproduced.
    std::mt19937 rng(1234);
    // Gives 0 to n - 1. n must not be 0, which holds for Length because it counts the terminator.
    auto pick = [&](int n) { return static_cast<int32_t>(rng() % static_cast<unsigned>(n)); };
    auto b = Make();
    std::string model;
    for (int step = 0; step < 3000; ++step) {
        const int32_t n = b->Length();
        switch (pick(4)) {
            case 0: {
                // The position may be the end or fall inside a pair, which the new byte then
                // splits.
                const int32_t pos = pick(n);
                const char c = alphabet[pick(sizeof alphabet)];
                b->InsertByte(pos, static_cast<uint8_t>(c));
                model.insert(static_cast<size_t>(pos), 1, c);
                break;
            }
            case 1: {
                std::string piece;
                for (int k = pick(5); k > 0; --k)
                    piece.push_back(alphabet[pick(sizeof alphabet)]);
                const int32_t pos = pick(n);
                // The buffer may leave out a trailing lead byte, so the model takes only as many
                // bytes as it reports inserted.
                const int32_t inserted = b->InsertText(pos, piece.c_str());
                model.insert(static_cast<size_t>(pos),
                             piece.substr(0, static_cast<size_t>(inserted)));
                break;
            }
            case 2: {
                const int32_t s = pick(n), e = pick(n);
                // Equal or reversed ends delete nothing. The ends may also cut through a pair,
                // leaving half of it to join its new neighbour.
                if (e > s && e < n)
                    model.erase(static_cast<size_t>(s), static_cast<size_t>(e - s));
                b->DeleteRange(s, e);
                break;
            }
            default: {
                const int32_t pos = pick(n);
                // The last position is the end, where nothing is deleted. When pos is a trail
                // byte, the model removes the character read from that byte on, not the one
                // containing it.
                if (pos < n - 1)
                    model.erase(static_cast<size_t>(pos),
                                tavro::ReadChar(fake->codePage, model.c_str() + pos).length);
                b->DeleteCharAt(pos);
                break;
            }
        }
        // Fatal assertions stop at the first mismatch, since every later step would build on it.
        ASSERT_EQ(Text(*b), model) << step;
        ASSERT_EQ(Widths(*b), MeasuredFromScratch(fake->codePage, *font, model)) << step;
        const std::vector<int32_t> starts = StartsFromScratch(fake->codePage, model);
        // Starts at 1 because the expected value looks at the byte before p, and runs up to and
        // including the end position.
        for (int32_t p = 1; p < b->Length(); ++p) {
            ASSERT_EQ(b->CharStartAt(p), starts[static_cast<size_t>(p)]) << step << " @" << p;
            // From a character start, the previous position is the start of the character holding
            // byte p - 1; from inside a character it is -1.
            const int32_t expected =
                starts[static_cast<size_t>(p)] == p ? starts[static_cast<size_t>(p - 1)] : -1;
            ASSERT_EQ(b->PrevPos(p), expected) << step << " @" << p;
        }
    }
}

}  // namespace
