/*
 * Tests, intersects and subtracts rectangles whose right and bottom edges lie outside.
 * IntersectRect does the central work: the overlap test, the subset test and RectDifference all
 * build on it. The functions keep no state.
 */
#include "platform/rect.h"

#include <algorithm>

namespace tavro {

bool IsRectEmpty(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// The overlap is finished in a local before out is written, so out may be a or b. Rectangles that
// only share an edge do not overlap.
bool IntersectRect(Rect* out, const Rect& a, const Rect& b) {
    Rect i{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (IsRectEmpty(i)) {
        *out = Rect{0, 0, 0, 0};
        return false;
    }
    *out = i;
    return true;
}

bool PtInRect(const Rect& r, Point p) {
    return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

bool EqualRect(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool RectIsCross(const Rect& a, const Rect& b) {
    Rect unused;
    return IntersectRect(&unused, a, b);
}

// a lies within b when cutting it to b changes nothing.
bool RectIsSubSet(const Rect& a, const Rect& b) {
    Rect i;
    IntersectRect(&i, a, b);
    return EqualRect(i, a);
}

bool RectIsPointInArray(Point p, const Rect* rects, uint32_t count) {
    for (uint32_t k = 0; k < count; ++k) {
        if (PtInRect(rects[k], p))
            return true;
    }
    return false;
}

// Gives the index of the first rectangle that overlaps r, so order decides between several; -1 if
// none does.
int RectGetBookPosFromArray(const Rect& r, const Rect* rects, uint32_t count) {
    for (uint32_t k = 0; k < count; ++k) {
        if (RectIsCross(r, rects[k]))
            return static_cast<int>(k);
    }
    return -1;
}

namespace {
// The edge past the last pixel; wraps like the 32-bit Win32 arithmetic instead of overflowing.
int32_t PastPixel(int32_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(v) + 1u);
}
}  // namespace

Rect RectFromDot(Point p) {
    return Rect{p.x, p.y, PastPixel(p.x), PastPixel(p.y)};
}

// The corners may come in any order and both pixels are included: (5, 2) and (1, 7) give 1, 2, 6,
// 8.
Rect RectFrom2Dot(Point p1, Point p2) {
    return Rect{std::min(p1.x, p2.x), std::min(p1.y, p2.y), PastPixel(std::max(p1.x, p2.x)),
                PastPixel(std::max(p1.y, p2.y))};
}

// Taking 3, 2, 6, 7 out of 0, 0, 10, 10 gives 0, 0, 10, 2 above, then 0, 2, 3, 10 and 6, 2, 10, 10
// at the sides, and 3, 7, 6, 10 below. The sides run down to a.bottom, so the last band spans only
// the hole's width.
int RectDifference(Rect out[4], const Rect& a, const Rect& hole) {
    if (IsRectEmpty(a))
        return 0;
    Rect i;
    if (!IntersectRect(&i, a, hole)) {
        out[0] = a;
        return 1;
    }
    int n = 0;
    if (i.top > a.top)
        out[n++] = Rect{a.left, a.top, a.right, i.top};
    if (i.left > a.left)
        out[n++] = Rect{a.left, i.top, i.left, a.bottom};
    if (i.right < a.right)
        out[n++] = Rect{i.right, i.top, a.right, a.bottom};
    if (i.bottom < a.bottom)
        out[n++] = Rect{i.left, i.bottom, i.right, a.bottom};
    return n;
}

}  // namespace tavro
