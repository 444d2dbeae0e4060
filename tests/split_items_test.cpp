// The items string of the combo boxes' creation.
#include "lists/split_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"

namespace {

using V = std::vector<std::string>;

TEST(SplitItems, RunsOfLineBreaksSeparateAndTwoByteCharactersStayWhole) {
    tavro::fake::FakeCodePage cp932;
    struct Case {
        const char* items;
        V expected;
    } cases[] = {
        {"a\r\n\r\nb\n", {"a", "b"}},
        {"\r\n\nfirst\rsecond\r\n", {"first", "second"}},
        {"", {}},
        {"\r\n", {}},
        // A lead byte swallows the byte after it: "\x82\x0d" is one character, not a break.
        {"\x82\xa0\n\x82\x0dx", {"\x82\xa0", "\x82\x0dx"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tavro::SplitItems(cp932, c.items), c.expected) << c.items;
    EXPECT_TRUE(tavro::SplitItems(cp932, nullptr).empty());
}

}  // namespace
