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

bool RouteToChildren(CTavroControl** activeChild, std::initializer_list<CTavroControl*> parts,
                     const MouseMessage& m) {
    if (OfferToActiveChild(*activeChild, m))
        return true;
    for (CTavroControl* part : parts) {
        if (OfferToPart(part, activeChild, m) == Offer::kConsumed)
            return true;
    }
    return false;
}

}  // namespace tavro
