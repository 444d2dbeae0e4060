// Comparing and printing rectangles and points in test expectations.
#pragma once

#include <ostream>

#include "platform/types.h"

namespace tavro {

// Compares the four edges exactly, so two empty rectangles at different places, such as (0, 0, 0,
// 0) and (5, 5, 5, 5), are unequal.
inline bool operator==(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator!=(const Rect& a, const Rect& b) {
    return !(a == b);
}
inline bool operator==(const Point& a, const Point& b) {
    return a.x == b.x && a.y == b.y;
}
inline bool operator!=(const Point& a, const Point& b) {
    return !(a == b);
}
// Prints edges, not a size: a 100 x 20 box at (10, 30) reads (10, 30, 110, 50).
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Point& p) {
    return os << "(" << p.x << ", " << p.y << ")";
}

}  // namespace tavro
