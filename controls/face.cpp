/*
 * Splits a part's rectangle into face and middle, then queues the pieces as solid fills; DrawFace
 * expects the rectangles LayoutFace made from the same rect.
 */
#include "controls/face.h"

#include "controls/control.h"
#include "draw/context.h"
#include "platform/rect.h"

namespace tavro {

void LayoutFace(const Rect& rect, int32_t inset, bool pushed, Rect* face, Rect* inner) {
    *face = rect;
    *inner = Rect{Add32(rect.left, inset), Add32(rect.top, inset), Add32(rect.right, -inset),
                  Add32(rect.bottom, -inset)};
    // For rect 0,0,20,10 and inset 2 the middle is 2,2,18,8; the face is 0,0,18,8 raised and
    // 2,2,20,10 pushed, which moves the bevel from left and top to right and bottom.
    if (pushed) {
        face->left = Add32(face->left, inset);
        face->top = Add32(face->top, inset);
    } else {
        face->right = Add32(face->right, -inset);
        face->bottom = Add32(face->bottom, -inset);
    }
}

void FillRect(D2DRAW& context, const Rect& r, float z, uint32_t colour) {
    context.GFillRect(r.left, r.top, z, Diff32(r.right, r.left), Diff32(r.bottom, r.top), colour);
}

void FillOutside(D2DRAW& context, const Rect& outer, const Rect& hole, float z, uint32_t colour) {
    Rect bands[4];
    for (int i = 0, n = RectDifference(bands, outer, hole); i < n; ++i)
        FillRect(context, bands[i], z, colour);
}

void DrawFace(D2DRAW& context, const Rect& rect, const Rect& face, const Rect& inner, float z,
              const FaceStyle& style) {
    FillOutside(context, rect, face, z + 0.03f, style.shadowColor);
    FillOutside(context, face, inner, z + 0.02f, style.bevelColor);
    // A part too small for its inset has no middle: width 3 with inset 2 gives left 2, right 1.
    if (!IsRectEmpty(inner))
        FillRect(context, inner, z + 0.01f, style.faceColor);
}

}  // namespace tavro
