// Rectangle arithmetic in the Win32 convention (right and bottom exclusive), computed here rather
// than by USER32 so that every build gives the same answers.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace tavro {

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
