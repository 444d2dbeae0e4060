// The raised face every pressable part shows (the buttons, the scroll bar's thumb), and the plain
// fills the controls draw their frames and backgrounds with. A face is a flat middle lit along
// its top and left edges and shadowed along its right and bottom; pushed in, it moves right and
// down and light and shadow change sides.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace tavro {

class D2DRAW;

// The colours and the width of a raised face: the flat middle, the lit edges (face minus
// middle), the shadowed strips (the part's rectangle minus the face), and the width in pixels of
// the shadow, the bevel and the push.
struct FaceStyle {
    uint32_t faceColor;
    uint32_t bevelColor;
    uint32_t shadowColor;
    int32_t inset;
};

// The grey face of the buttons and the thumb.
constexpr FaceStyle kRaisedFace{0xC0C0C0C0u, 0xC0E0E0E0u, 0xC0808080u, 2};

// The face and its flat middle for a part's rect: the face leaves an inset-wide shadow strip at
// the right and bottom, or, pushed in, moves inset pixels right and down. The middle is rect
// shrunk by inset on every side, pushed or not.
void LayoutFace(const Rect& rect, int32_t inset, bool pushed, Rect* face, Rect* inner);

// Queues a laid-out face: the shadow at z + 0.03, the bevel at z + 0.02 and the middle (when not
// empty) at z + 0.01, so whatever the part draws at z lies in front.
void DrawFace(D2DRAW& context, const Rect& rect, const Rect& face, const Rect& inner, float z,
              const FaceStyle& style);

// Queues r filled with colour.
void FillRect(D2DRAW& context, const Rect& r, float z, uint32_t colour);

// Queues the bands of outer that lie outside hole (all of outer when they do not meet).
void FillOutside(D2DRAW& context, const Rect& outer, const Rect& hole, float z, uint32_t colour);

}  // namespace tavro
