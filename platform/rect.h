// Rectangle arithmetic in the Win32 convention (right and bottom exclusive), computed here rather
// than by USER32 so that every build gives the same answers, and the 32-bit arithmetic edges and
// pens are computed with.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/types.h"

namespace tavro {

// 32-bit addition that wraps as the hardware does: host positions and sizes near the int range
// must not overflow (undefined in C++) when edges are computed from them.
inline int32_t Add32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
// a - b the same way (negating b first would overflow for the smallest int).
inline int32_t Diff32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
// A 64-bit sum, product or pen brought back into the int range.
inline int32_t Clamp32(int64_t v) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v < lo ? lo : (v > hi ? hi : v));
}

// Empty: right <= left or bottom <= top (inverted rectangles included).
bool IsRectEmpty(const Rect& r);
// IntersectRect: the overlap, or the all-zero rectangle (and false) when there is none.
bool IntersectRect(Rect* out, const Rect& a, const Rect& b);
bool PtInRect(const Rect& r, Point p);
bool EqualRect(const Rect& a, const Rect& b);

bool RectIsCross(const Rect& a, const Rect& b);
bool RectIsSubSet(const Rect& a, const Rect& b);
bool RectIsPointInArray(Point p, const Rect* rects, uint32_t count);
int RectGetBookPosFromArray(const Rect& r, const Rect* rects, uint32_t count);
Rect RectFromDot(Point p);
Rect RectFrom2Dot(Point p1, Point p2);

// The pixels of a outside hole as at most four non-overlapping bands, in the order top, left,
// right, bottom; returns how many were written to out.
int RectDifference(Rect out[4], const Rect& a, const Rect& hole);

}  // namespace tavro
