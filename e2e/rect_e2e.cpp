// The rectangle exports through GetProcAddress: the stdcall convention and the argument passing
// (a POINT by value, unsigned counts, a pointer result equal to the out argument).
#include "harness.h"

namespace {

RECT R(LONG l, LONG t, LONG r, LONG b) {
    return RECT{l, t, r, b};
}

}  // namespace

E2E_TEST(RectIsCrossAndSubSet) {
    auto isCross = E2E_EXPORT(Rect_IsCross);
    auto isSubSet = E2E_EXPORT(Rect_IsSubSet);
    if (!isCross || !isSubSet)
        return;
    const RECT a = R(0, 0, 10, 10), edge = R(10, 0, 20, 10), corner = R(9, 9, 20, 20);
    const RECT empty = R(5, 5, 5, 9), zero = R(0, 0, 0, 0), inner = R(2, 2, 4, 4);
    E2E_CHECK_EQ(isCross(&a, &edge), 0);
    E2E_CHECK(isCross(&a, &corner) != 0);
    E2E_CHECK_EQ(isCross(&empty, &a), 0);
    E2E_CHECK(isSubSet(&inner, &a) != 0);
    E2E_CHECK_EQ(isSubSet(&a, &inner), 0);
    E2E_CHECK(isSubSet(&zero, &edge) != 0);
    E2E_CHECK_EQ(isSubSet(&empty, &a), 0);
    E2E_CHECK_EQ(isCross(nullptr, &a), 0);
}

E2E_TEST(RectIsPointInArrayTakesThePointByValue) {
    auto inArray = E2E_EXPORT(Rect_IsPointInArray);
    if (!inArray)
        return;
    const RECT rects[] = {R(0, 0, 10, 10), R(100, 200, 110, 210)};
    // x and y differ so that a swapped or misaligned POINT shows.
    E2E_CHECK_EQ(inArray(POINT{105, 205}, rects, 2), 1);
    E2E_CHECK_EQ(inArray(POINT{205, 105}, rects, 2), 0);
    E2E_CHECK_EQ(inArray(POINT{105, 205}, rects, 1), 0);
    E2E_CHECK_EQ(inArray(POINT{10, 5}, rects, 1), 0);
    E2E_CHECK_EQ(inArray(POINT{0, 0}, rects, 1), 1);
    E2E_CHECK_EQ(inArray(POINT{0, 0}, nullptr, 0u), 0);
    E2E_CHECK_EQ(inArray(POINT{0, 0}, nullptr, 5u), 0);
}

E2E_TEST(RectBookPositions) {
    auto isBooked = E2E_EXPORT(Rect_IsBookPosFromArray);
    auto bookPos = E2E_EXPORT(Rect_GetBookPosFromArray);
    if (!isBooked || !bookPos)
        return;
    const RECT rects[] = {R(0, 0, 5, 5), R(10, 10, 20, 20), R(12, 12, 30, 30)};
    const RECT probe = R(15, 15, 16, 16);
    E2E_CHECK_EQ(bookPos(&probe, rects, 3u), 1);
    E2E_CHECK_EQ(isBooked(&probe, rects, 3u), 1);
    E2E_CHECK_EQ(bookPos(&probe, rects, 1u), -1);
    E2E_CHECK_EQ(isBooked(&probe, rects, 1u), 0);
    E2E_CHECK_EQ(bookPos(&probe, nullptr, 0u), -1);
    // A count with the top bit set must be taken as unsigned, not as a negative "none".
    E2E_CHECK_EQ(bookPos(&probe, nullptr, 0x80000000u), -1);
}

E2E_TEST(RectMakeReturnsTheOutArgument) {
    auto fromDot = E2E_EXPORT(Rect_MakeFromDot);
    auto from2Dot = E2E_EXPORT(Rect_MakeFrom2Dot);
    if (!fromDot || !from2Dot)
        return;
    RECT out = R(-1, -1, -1, -1);
    const POINT p1{5, 7}, p2{2, 9};
    const RECT both = R(2, 7, 6, 10), pixel = R(5, 7, 6, 8);
    E2E_CHECK(from2Dot(&out, &p1, &p2) == &out);
    E2E_CHECK(EqualRect(&out, &both) != FALSE);
    E2E_CHECK(fromDot(&out, &p1) == &out);
    E2E_CHECK(EqualRect(&out, &pixel) != FALSE);
    E2E_CHECK(fromDot(nullptr, &p1) == nullptr);
    E2E_CHECK(from2Dot(&out, &p1, nullptr) == nullptr);
}
