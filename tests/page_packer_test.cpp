// The shelf packer of an atlas page on its own: where boxes go, when a page is full, the gutter
// along the edges and between boxes, and that a spot found is not taken until it is taken.
#include "text/page_packer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

namespace {

using tavro::ShelfPacker;

constexpr uint32_t kNoRoom = 0xFFFFFFFFu;

struct Box {
    uint32_t w, h;
    uint32_t x, y;  // where it goes; x == kNoRoom when the page has no room for it
};

struct Case {
    const char* what;
    uint32_t width, height, gutter;
    std::vector<Box> boxes;  // placed in turn, each taken when it fits
};

TEST(ShelfPackerTest, PlacesBoxesShelfByShelfWithTheGutterOrSaysThereIsNoRoom) {
    const Case cases[] = {
        {"fits on the open shelf", 20, 10, 1, {{4, 3, 1, 1}, {5, 2, 6, 1}, {7, 3, 12, 1}}},
        {"a new shelf below the tallest box",
         20,
         12,
         1,
         {{8, 3, 1, 1}, {8, 2, 10, 1}, {8, 2, 1, 5}}},
        // A taller box still goes on the open shelf, and the next shelf starts below it.
        {"the open shelf grows", 20, 20, 1, {{4, 2, 1, 1}, {4, 6, 6, 1}, {12, 2, 1, 8}}},
        {"a full page", 10, 10, 1, {{8, 8, 1, 1}, {1, 1, kNoRoom, 0}}},
        {"room below for a lower box only",
         10,
         10,
         1,
         {{8, 4, 1, 1}, {8, 4, kNoRoom, 0}, {8, 3, 1, 6}}},
        {"a box wider than the page", 10, 10, 1, {{9, 1, kNoRoom, 0}, {20, 1, kNoRoom, 0}}},
        {"a box taller than the page", 10, 10, 1, {{1, 9, kNoRoom, 0}, {1, 8, 1, 1}}},
        {"a failed box takes no room", 12, 10, 1, {{4, 4, 1, 1}, {4, 9, kNoRoom, 0}, {4, 4, 6, 1}}},
        // The gutter is kept at the right and bottom edges too: a box may end one gutter short.
        {"the gutter at the edges",
         10,
         10,
         1,
         {{8, 2, 1, 1}, {8, 2, 1, 4}, {8, 2, 1, 7}, {1, 1, kNoRoom, 0}}},
        {"a wide gutter",
         12,
         12,
         2,
         {{3, 3, 2, 2}, {3, 3, 7, 2}, {3, 3, 2, 7}, {8, 1, kNoRoom, 0}}},
        {"no gutter", 4, 4, 0, {{2, 2, 0, 0}, {2, 2, 2, 0}, {4, 2, 0, 2}, {1, 1, kNoRoom, 0}}},
        // A box of no size still keeps its gutter from the next.
        {"zero-sized boxes", 10, 10, 1, {{0, 0, 1, 1}, {0, 3, 2, 1}, {3, 0, 3, 1}}},
        {"a page of no size", 0, 0, 1, {{0, 0, kNoRoom, 0}}},
        {"a page only the gutter fits", 2, 2, 1, {{0, 0, 1, 1}, {1, 0, kNoRoom, 0}}},
        // Sums near the 32-bit range must not wrap round into a fit.
        {"sizes near the 32-bit range",
         0xFFFFFFFFu,
         0xFFFFFFFFu,
         1,
         {{0xFFFFFFFEu, 1, kNoRoom, 0}, {0xFFFFFFFDu, 1, 1, 1}, {1, 0xFFFFFFFFu, kNoRoom, 0}}},
    };
    for (const Case& c : cases) {
        ShelfPacker packer(c.width, c.height, c.gutter);
        EXPECT_EQ(packer.width(), c.width) << c.what;
        EXPECT_EQ(packer.height(), c.height) << c.what;
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            const Box& b = c.boxes[i];
            ShelfPacker::Spot spot;
            const bool fits = packer.Fit(b.w, b.h, &spot);
            ASSERT_EQ(fits, b.x != kNoRoom) << c.what << ", box " << i;
            if (!fits)
                continue;
            EXPECT_EQ(std::tie(spot.x, spot.y, spot.w, spot.h), std::tie(b.x, b.y, b.w, b.h))
                << c.what << ", box " << i;
            packer.Take(spot);
        }
    }
}

TEST(ShelfPackerTest, ASpotFoundIsNotTakenUntilItIsTaken) {
    ShelfPacker packer(20, 20, 1);
    ShelfPacker::Spot first, again;
    ASSERT_TRUE(packer.Fit(4, 4, &first));
    ASSERT_TRUE(packer.Fit(4, 4, &again));
    EXPECT_EQ(std::tie(first.x, first.y), std::tie(again.x, again.y));
    // A spot found for another size and dropped changes nothing either.
    ShelfPacker::Spot other;
    ASSERT_TRUE(packer.Fit(18, 18, &other));
    packer.Take(first);
    ASSERT_TRUE(packer.Fit(4, 4, &again));
    EXPECT_EQ(std::tie(again.x, again.y), std::make_tuple(6u, 1u));
}

// Boxes of every size from a fixed sequence until the page refuses one: each lies inside the
// page's gutter, and no two come closer than the gutter.
TEST(ShelfPackerTest, BoxesOfMixedSizesNeverOverlapAndKeepTheirGutter) {
    for (uint32_t gutter : {0u, 1u, 3u}) {
        ShelfPacker packer(256, 256, gutter);
        std::vector<ShelfPacker::Spot> placed;
        uint32_t seed = 12345;
        for (;;) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t w = 1 + (seed >> 16) % 40;
            const uint32_t h = 1 + (seed >> 8) % 30;
            ShelfPacker::Spot spot;
            if (!packer.Fit(w, h, &spot))
                break;
            packer.Take(spot);
            placed.push_back(spot);
        }
        ASSERT_GT(placed.size(), 40u) << gutter;
        for (size_t i = 0; i < placed.size(); ++i) {
            const ShelfPacker::Spot& p = placed[i];
            EXPECT_GE(p.x, gutter) << gutter << " " << i;
            EXPECT_GE(p.y, gutter) << gutter << " " << i;
            EXPECT_LE(p.x + p.w + gutter, 256u) << gutter << " " << i;
            EXPECT_LE(p.y + p.h + gutter, 256u) << gutter << " " << i;
            for (size_t j = 0; j < i; ++j) {
                const ShelfPacker::Spot& q = placed[j];
                const bool apart = p.x >= q.x + q.w + gutter || q.x >= p.x + p.w + gutter ||
                                   p.y >= q.y + q.h + gutter || q.y >= p.y + p.h + gutter;
                EXPECT_TRUE(apart) << gutter << " " << i << " " << j;
            }
        }
    }
}

}  // namespace
