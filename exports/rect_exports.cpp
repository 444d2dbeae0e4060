// The rectangle exports: no drawing context involved. A null rectangle, point or array (with a
// non-zero count) is a host error and gives the failure value instead of a crash.
#include "exports/boundary.h"
#include "include/tavro.h"
#include "platform/rect.h"

namespace {

// The casts in this file view the host's RECT and POINT in place as Rect and Point. These checks
// compare sizes only, so whoever changes either struct must also keep the order and types of its
// fields matching.
static_assert(sizeof(RECT) == sizeof(tavro::Rect), "RECT layout");
static_assert(sizeof(POINT) == sizeof(tavro::Point), "POINT layout");

// Only the pointer is converted and nothing is copied. Null stays null, so the exports test their
// arguments before dereferencing the result.
const tavro::Rect* In(const RECT* r) {
    return reinterpret_cast<const tavro::Rect*>(r);
}
const tavro::Point* In(const POINT* p) {
    return reinterpret_cast<const tavro::Point*>(p);
}

}  // namespace

extern "C" {

int TAVRO_API Rect_IsCross(const RECT* a, const RECT* b) {
    return tavro::Guarded(0, [&] {
        if (!a || !b)
            return 0;
        return tavro::RectIsCross(*In(a), *In(b)) ? 1 : 0;
    });
}

int TAVRO_API Rect_IsSubSet(const RECT* a, const RECT* b) {
    return tavro::Guarded(0, [&] {
        if (!a || !b)
            return 0;
        return tavro::RectIsSubSet(*In(a), *In(b)) ? 1 : 0;
    });
}

int TAVRO_API Rect_IsPointInArray(POINT pt, const RECT* rects, unsigned int count) {
    return tavro::Guarded(0, [&] {
        // A null array is accepted when count is 0; RectIsPointInArray is then called with a null
        // pointer and a zero count.
        if (count != 0 && !rects)
            return 0;
        // The point arrives by value, so this is the address of the parameter itself and needs no
        // null check.
        return tavro::RectIsPointInArray(*In(&pt), In(rects), count) ? 1 : 0;
    });
}

int TAVRO_API Rect_IsBookPosFromArray(const RECT* r, const RECT* rects, unsigned int count) {
    return tavro::Guarded(0, [&] {
        if (count == 0)
            return 0;
        if (!r || !rects)
            return 0;
        // Position 0 is a hit, hence the comparison instead of a truth test: 0 gives 1, while -1
        // gives 0.
        return tavro::RectGetBookPosFromArray(*In(r), In(rects), count) >= 0 ? 1 : 0;
    });
}

int TAVRO_API Rect_GetBookPosFromArray(const RECT* r, const RECT* rects, unsigned int count) {
    // Failure is -1 here because 0 is a valid position.
    return tavro::Guarded(-1, [&] {
        if (count == 0)
            return -1;
        if (!r || !rects)
            return -1;
        return tavro::RectGetBookPosFromArray(*In(r), In(rects), count);
    });
}

RECT* TAVRO_API Rect_MakeFromDot(RECT* out, const POINT* p) {
    return tavro::Guarded<RECT*>(nullptr, [&]() -> RECT* {
        if (!out || !p)
            return nullptr;
        *reinterpret_cast<tavro::Rect*>(out) = tavro::RectFromDot(*In(p));
        return out;
    });
}

RECT* TAVRO_API Rect_MakeFrom2Dot(RECT* out, const POINT* p1, const POINT* p2) {
    return tavro::Guarded<RECT*>(nullptr, [&]() -> RECT* {
        if (!out || !p1 || !p2)
            return nullptr;
        *reinterpret_cast<tavro::Rect*>(out) = tavro::RectFrom2Dot(*In(p1), *In(p2));
        return out;
    });
}

}  // extern "C"
