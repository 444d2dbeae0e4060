// The item list: owned copies appended in order, two-byte characters intact, the growth of its
// storage, and appends that fail leaving it as it was.
#include "lists/item_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using tavro::ItemList;
using tavro::ListItem;

TEST(ItemListTest, AppendsOwnedCopiesInOrder) {
    ItemList list;
    char name[] = "\x83\x65\x83\x4c\x83\x58\x83\x67 a";  // テキスト a
    const std::vector<std::string> texts = {"one", "", name, "one", "\x82\xa0"};
    for (const std::string& t : texts) {
        std::string caller = t;
        list.Append(caller.c_str());
        caller.assign(caller.size(), 'x');  // the caller's string may change or go at once
    }
    std::memset(name, 'y', sizeof name - 1);
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Capacity(), 6u);
    for (int32_t i = 0; i < list.Count(); ++i)
        EXPECT_STREQ(list.Text(i), texts[static_cast<size_t>(i)].c_str()) << i;
    EXPECT_EQ(list.Text(1)[0], '\0');       // an empty item is one NUL
    EXPECT_NE(list.Text(0), list.Text(3));  // duplicates are stored apart
}

TEST(ItemListTest, StorageGrowsByHalfItsCapacity) {
    ItemList list;
    std::vector<size_t> capacities;
    for (int i = 0; i < 20; ++i) {
        const size_t before = list.Capacity();
        list.Append("x");
        if (list.Capacity() != before)
            capacities.push_back(list.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 3, 4, 6, 9, 13, 19, 28}));
}

TEST(ItemListTest, AFullListRefusesAnAppendAndStaysAsItWas) {
    ItemList list(3);
    list.Append("a");
    list.Append("b");
    list.Append("c");
    try {
        list.Append("d");
        ADD_FAILURE() << "no length error";
    } catch (const std::length_error& e) {
        EXPECT_STREQ(e.what(), "vector<T> too long");
    }
    ASSERT_EQ(list.Count(), 3);
    EXPECT_STREQ(list.Text(2), "c");
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    list.Append("e");
    EXPECT_STREQ(list.Text(0), "e");
}

TEST(ItemListTest, CopiesOfAnItemAreNewStrings) {
    ListItem a("abc");
    ListItem b(a);
    EXPECT_STREQ(b.text(), "abc");
    EXPECT_NE(a.text(), b.text());
    ListItem c("x");
    c = a;
    EXPECT_STREQ(c.text(), "abc");
    EXPECT_NE(c.text(), a.text());
    EXPECT_STREQ(ListItem(nullptr).text(), "");
}

}  // namespace
