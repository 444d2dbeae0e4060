// The rectangle exports and the frame-band split, through the exported entry points.
#include "platform/rect.h"

#include <gtest/gtest.h>

#include "include/tavro.h"

namespace {

// Pins the rectangle functions to hand-worked values, with right and bottom edges treated as
// exclusive throughout. The overlap, containment, point and array-search tests check returned
// flags and indices, while the make and difference tests check the rectangles written through an
// output argument. The small helpers build and compare the host-side RECT; the band tests use
// tavro::Rect and its own comparison. No state is shared between tests, so they can run in any
// order.
RECT R(int l, int t, int r, int b) {
    return RECT{l, t, r, b};
}

// Compares the four edges exactly, so two empty rectangles at different places count as different.
bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(RectIsCross, EdgesAndEmptiness) {
    struct Case {
        RECT a, b;
        int expected;
    } cases[] = {
        {R(0, 0, 10, 10), R(10, 0, 20, 10), 0},  // share only an edge
        {R(0, 0, 10, 10), R(0, 10, 10, 20), 0},
        {R(0, 0, 10, 10), R(9, 9, 20, 20), 1},  // one pixel in common
        {R(5, 5, 5, 9), R(0, 0, 100, 100), 0},  // empty a
        {R(0, 0, 100, 100), R(5, 5, 5, 9), 0},  // empty b
        {R(10, 10, 0, 0), R(0, 0, 10, 10), 0},  // inverted
        {R(-5, -5, 1, 1), R(0, 0, 3, 3), 1},    // negative coordinates
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Rect_IsCross(&c.a, &c.b), c.expected)
            << c.a.left << "," << c.a.top << "," << c.a.right << "," << c.a.bottom;
        // Overlap must not depend on argument order, so each row also runs swapped.
        EXPECT_EQ(Rect_IsCross(&c.b, &c.a), c.expected);
    }
}

TEST(RectIsSubSet, InsideOutsideAndEmpty) {
    const RECT inner = R(2, 2, 4, 4), outer = R(0, 0, 10, 10);
    // Containment is checked only as zero or nonzero, unlike the overlap test, which demands
    // exactly 1.
    EXPECT_NE(Rect_IsSubSet(&inner, &outer), 0);
    EXPECT_EQ(Rect_IsSubSet(&outer, &inner), 0);
    EXPECT_NE(Rect_IsSubSet(&outer, &outer), 0);

    // The all-zero rectangle is what an empty intersection yields, so it is inside everything;
    // any other empty rectangle is inside nothing.
    const RECT zero = R(0, 0, 0, 0), empty = R(5, 5, 5, 5);
    // The list holds both empty rectangles too, so the all-zero one must be inside even an empty
    // rectangle, and the one at 5,5 must not be inside even itself.
    const RECT others[] = {R(0, 0, 10, 10), R(20, 20, 30, 30), R(0, 0, 0, 0), R(5, 5, 5, 5)};
    for (const auto& b : others) {
        EXPECT_NE(Rect_IsSubSet(&zero, &b), 0);
        EXPECT_EQ(Rect_IsSubSet(&empty, &b), 0);
    }
}

TEST(RectIsPointInArray, RightAndBottomEdgesAreOutside) {
    const RECT one[] = {R(0, 0, 10, 10)};
    EXPECT_EQ(Rect_IsPointInArray(POINT{10, 5}, one, 1), 0);
    EXPECT_EQ(Rect_IsPointInArray(POINT{5, 10}, one, 1), 0);
    EXPECT_EQ(Rect_IsPointInArray(POINT{0, 5}, one, 1), 1);
    EXPECT_EQ(Rect_IsPointInArray(POINT{5, 0}, one, 1), 1);
    EXPECT_EQ(Rect_IsPointInArray(POINT{9, 9}, one, 1), 1);

    const RECT two[] = {R(0, 0, 1, 1), R(100, 100, 200, 200)};
    EXPECT_EQ(Rect_IsPointInArray(POINT{150, 150}, two, 2), 1);
    // The point lies in the second entry, so a count of 1 must stop before reaching it.
    EXPECT_EQ(Rect_IsPointInArray(POINT{150, 150}, two, 1), 0);  // only the first count
}

TEST(RectBookPos, FirstHitInArrayOrder) {
    const RECT rects[] = {R(0, 0, 5, 5), R(10, 10, 20, 20), R(12, 12, 30, 30)};
    const RECT probe = R(15, 15, 16, 16);  // overlaps entries 1 and 2
    // The position is a zero-based index with -1 for no hit, because 0 is a valid hit; the Is
    // variant reduces this to 1 or 0.
    EXPECT_EQ(Rect_GetBookPosFromArray(&probe, rects, 3), 1);
    EXPECT_EQ(Rect_IsBookPosFromArray(&probe, rects, 3), 1);
    EXPECT_EQ(Rect_GetBookPosFromArray(&probe, rects, 1), -1);
    EXPECT_EQ(Rect_IsBookPosFromArray(&probe, rects, 1), 0);

    // Its left edge 5 equals entry 0's exclusive right edge 5, so they share no pixel.
    const RECT touching = R(5, 0, 10, 5);  // only touches entry 0
    EXPECT_EQ(Rect_GetBookPosFromArray(&touching, rects, 3), -1);
}

TEST(RectArrays, CountZeroReadsNothingAndNullsFail) {
    const RECT probe = R(0, 0, 1, 1);
    // A count of 0 must not look at the array at all: a null array is fine then.
    EXPECT_EQ(Rect_IsPointInArray(POINT{0, 0}, nullptr, 0), 0);
    EXPECT_EQ(Rect_IsBookPosFromArray(&probe, nullptr, 0), 0);
    EXPECT_EQ(Rect_GetBookPosFromArray(&probe, nullptr, 0), -1);
    EXPECT_EQ(Rect_GetBookPosFromArray(nullptr, nullptr, 0), -1);
    // With a count, null pointers are host errors: failure values, no crash.
    EXPECT_EQ(Rect_IsPointInArray(POINT{0, 0}, nullptr, 3), 0);
    EXPECT_EQ(Rect_IsBookPosFromArray(&probe, nullptr, 3), 0);
    // Here probe serves as a valid one-element array, leaving the null first argument as the sole
    // cause of failure.
    EXPECT_EQ(Rect_IsBookPosFromArray(nullptr, &probe, 1), 0);
    EXPECT_EQ(Rect_GetBookPosFromArray(&probe, nullptr, 3), -1);
    EXPECT_EQ(Rect_GetBookPosFromArray(nullptr, &probe, 1), -1);
    EXPECT_EQ(Rect_IsCross(nullptr, &probe), 0);
    EXPECT_EQ(Rect_IsSubSet(&probe, nullptr), 0);
}

TEST(RectMake, FromDotsAndReturnsOut) {
    RECT out{};
    const POINT p1{5, 7}, p2{2, 9};
    EXPECT_EQ(Rect_MakeFrom2Dot(&out, &p1, &p2), &out);
    // Each dot is a whole pixel, so the far edges are the larger coordinate plus one: left min(5,
    // 2) = 2, top min(7, 9) = 7, right 5 + 1 = 6, bottom 9 + 1 = 10. Swapping the dots must change
    // nothing.
    EXPECT_TRUE(Same(out, R(2, 7, 6, 10)));
    EXPECT_EQ(Rect_MakeFrom2Dot(&out, &p2, &p1), &out);
    EXPECT_TRUE(Same(out, R(2, 7, 6, 10)));

    RECT dot{};
    EXPECT_EQ(Rect_MakeFromDot(&dot, &p1), &dot);
    EXPECT_TRUE(Same(dot, R(5, 7, 6, 8)));
    EXPECT_EQ(Rect_MakeFrom2Dot(&out, &p1, &p1), &out);
    EXPECT_TRUE(Same(out, dot));

    EXPECT_EQ(Rect_MakeFromDot(nullptr, &p1), nullptr);
    EXPECT_EQ(Rect_MakeFromDot(&dot, nullptr), nullptr);
    EXPECT_EQ(Rect_MakeFrom2Dot(&out, nullptr, &p1), nullptr);
    EXPECT_EQ(Rect_MakeFrom2Dot(nullptr, &p1, &p2), nullptr);

    // The edge past the largest coordinate wraps as 32-bit arithmetic does.
    const POINT far{INT32_MAX, INT32_MAX};
    EXPECT_EQ(Rect_MakeFromDot(&dot, &far), &dot);
    // INT32_MAX + 1 wraps to INT32_MIN, leaving right below left. Signed overflow is undefined in
    // C++, so the addition has to be done in a way that defines the wrap.
    EXPECT_EQ(dot.right, INT32_MIN);
}

// Order is part of the contract: top, left, right, bottom, with empty bands left out. The top band
// spans the full width of a, the side bands run from there down to a's bottom, and the bottom band
// is only as wide as the hole. For the middle hole, the left band is therefore {0, 2, 2, 10} and
// the bottom one {2, 8, 8, 10}.
TEST(RectDifference, BandsInOrder) {
    using tavro::Rect;
    struct Case {
        const char* name;
        Rect a, hole;
        std::vector<Rect> bands;
    } cases[] = {
        {"hole in the middle",
         {0, 0, 10, 10},
         {2, 2, 8, 8},
         {{0, 0, 10, 2}, {0, 2, 2, 10}, {8, 2, 10, 10}, {2, 8, 8, 10}}},
        {"face with a shadow right and below",
         {0, 0, 10, 10},
         {0, 0, 8, 8},
         {{8, 0, 10, 10}, {0, 8, 8, 10}}},
        {"hole equal", {0, 0, 10, 10}, {0, 0, 10, 10}, {}},
        {"hole covers", {0, 0, 10, 10}, {-5, -5, 20, 20}, {}},
        {"hole outside", {0, 0, 10, 10}, {20, 20, 30, 30}, {{0, 0, 10, 10}}},
        {"hole touching", {0, 0, 10, 10}, {10, 0, 20, 10}, {{0, 0, 10, 10}}},
        {"empty hole", {0, 0, 10, 10}, {3, 3, 3, 3}, {{0, 0, 10, 10}}},
        {"empty a", {5, 5, 5, 9}, {0, 0, 1, 1}, {}},
        {"hole over the top edge",
         {0, 0, 10, 10},
         {2, -5, 8, 4},
         {{0, 0, 2, 10}, {8, 0, 10, 10}, {2, 4, 8, 10}}},
    };
    for (const auto& c : cases) {
        // Four slots suffice because a hole leaves at most one band per side.
        Rect out[4] = {};
        const int n = tavro::RectDifference(out, c.a, c.hole);
        // A wrong count must end the test here, since the loop below uses n to index the expected
        // bands.
        ASSERT_EQ(n, static_cast<int>(c.bands.size())) << c.name;
        for (int k = 0; k < n; ++k) {
            EXPECT_TRUE(tavro::EqualRect(out[k], c.bands[k])) << c.name << " band " << k;
        }
    }
}

// Whatever the rectangles, the bands cover exactly the pixels of a outside the hole, once each.
TEST(RectDifference, CoversExactlyThePixelsOutsideTheHole) {
    using tavro::Rect;
    const Rect a{0, 0, 6, 5};
    // The hole's edges run from one unit before a to one past it, covering holes inside, across
    // and beyond every side. Starting r at l and b at t includes empty holes but no inverted ones.
    for (int l = -1; l <= 7; ++l)
        for (int t = -1; t <= 6; ++t)
            for (int r = l; r <= 7; ++r)
                for (int b = t; b <= 6; ++b) {
                    const Rect hole{l, t, r, b};
                    Rect out[4];
                    const int n = tavro::RectDifference(out, a, hole);
                    for (int y = a.top; y < a.bottom; ++y)
                        for (int x = a.left; x < a.right; ++x) {
                            // Counting hits instead of noting one exposes both faults: a gap gives
                            // 0 and overlapping bands give 2, where a pixel outside the hole needs
                            // exactly 1.
                            int covered = 0;
                            for (int k = 0; k < n; ++k)
                                covered += tavro::PtInRect(out[k], {x, y});
                            // An empty hole contains no pixel, so all of a must then be covered.
                            const int expected = tavro::PtInRect(hole, {x, y}) ? 0 : 1;
                            ASSERT_EQ(covered, expected)
                                << l << "," << t << "," << r << "," << b << " at " << x << "," << y;
                        }
                }
}

}  // namespace
