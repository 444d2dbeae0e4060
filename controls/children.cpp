/*
 * Each step reports whether the message was taken, and the first taker ends the routing. The
 * caller owns the active child pointer: a consuming part is stored in it, but nothing here clears
 * it.
 */
#include "controls/children.h"

#include "controls/control.h"

namespace tavro {

int32_t SendMouse(CTavroControl& part, const MouseMessage& m) {
    return part.OnMouse(m.message, m.x, m.y, m.wParam, m.lParam);
}

bool OfferToActiveChild(CTavroControl* activeChild, const MouseMessage& m) {
    return activeChild && SendMouse(*activeChild, m) != 0;
}

Offer OfferToPart(CTavroControl* part, CTavroControl** activeChild, const MouseMessage& m) {
    if (!part || !part->HitTest(m.x, m.y))
        return Offer::kMissed;
    if (!SendMouse(*part, m))
        return Offer::kDeclined;
    *activeChild = part;
    return Offer::kConsumed;
}

Offer OfferToParts(std::initializer_list<CTavroControl*> parts, CTavroControl** activeChild,
                   const MouseMessage& m, Declined rule) {
    for (CTavroControl* part : parts) {
        const Offer offer = OfferToPart(part, activeChild, m);
        if (offer == Offer::kConsumed ||
            (offer == Offer::kDeclined && rule == Declined::kEndsSearch))
            return offer;
    }
    // Also the result when parts declined under kSearchGoesOn.
    return Offer::kMissed;
}

Offer RouteToChildren(CTavroControl** activeChild, std::initializer_list<CTavroControl*> parts,
                      const MouseMessage& m, Declined rule) {
    // No hit test here, so a drag that has left the child still reaches it. If it declines and is
    // also in parts, it can be asked twice.
    if (OfferToActiveChild(*activeChild, m))
        return Offer::kConsumed;
    return OfferToParts(parts, activeChild, m, rule);
}

}  // namespace tavro
