// The multibyte walks every string operation of the library builds on, under code page 932.
#include "text/mbcs.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"
#include "tests/support/char_count.h"

namespace {

const tavro::fake::FakeCodePage cp932;

TEST(ReadChar, LeadBytesPairWithTheirTrail) {
    struct Case {
        const char* s;
        uint16_t code;
        uint8_t length;
    } cases[] = {
        {"A", 0x41, 1},
        {"\x82\xa0", 0x82a0, 2},  // hiragana a
        {"\x81\x40", 0x8140, 2},  // ideographic space
        {"\xe0\x40", 0xe040, 2},  // upper lead range
        {"\x82", 0x82, 1},        // lone lead byte before the NUL
        {"\xa0X", 0xa0, 1},       // half-width katakana range is single-byte
        {"\x82"
         "A",
         0x8241, 2},  // any non-NUL trail pairs
    };
    for (const auto& c : cases) {
        const tavro::CharCode got = tavro::ReadChar(cp932, c.s);
        EXPECT_EQ(got.code, c.code) << c.s;
        EXPECT_EQ(got.length, c.length) << c.s;
    }
    EXPECT_EQ(tavro::test::CharCount(cp932,
                                     "a\x82\xa0"
                                     "b\x82"),
              4u);
}

TEST(MbsCompare, ExactAndCaseSensitive) {
    EXPECT_EQ(tavro::MbsCompare(cp932, "\x82\x6c\x82\x72 Gothic", "\x82\x6c\x82\x72 Gothic"), 0);
    EXPECT_NE(tavro::MbsCompare(cp932, "Arial", "arial"), 0);
    EXPECT_LT(tavro::MbsCompare(cp932, "", "a"), 0);
    EXPECT_GT(tavro::MbsCompare(cp932, "ab", "a"), 0);
    EXPECT_EQ(tavro::MbsCompare(cp932, "", ""), 0);
}

TEST(MbsTokenize, RunsOfDelimitersSeparateAndTrailBytesStayWhole) {
    using V = std::vector<std::string>;
    EXPECT_EQ(tavro::MbsTokenize(cp932, "one\r\ntwo\n\n\rthree", "\r\n"),
              (V{"one", "two", "three"}));
    EXPECT_EQ(tavro::MbsTokenize(cp932, "\r\n\r\nonly\r\n", "\r\n"), (V{"only"}));
    EXPECT_EQ(tavro::MbsTokenize(cp932, "\r\n", "\r\n"), V{});
    EXPECT_EQ(tavro::MbsTokenize(cp932, "", "\r\n"), V{});
    // 0x5C ("\") is a trail byte of 0x835C: splitting at "\" must not cut that character.
    EXPECT_EQ(tavro::MbsTokenize(cp932,
                                 "\x83\x5c"
                                 "a\\b",
                                 "\\"),
              (V{"\x83\x5c"
                 "a",
                 "b"}));
}

}  // namespace
