// Mouse routing inside a composite control (a scroll bar with its arrows, a popup list with its
// scroll bar, a combo box with its button and list), one rule for all: the part that accepted the
// last press, the active child, sees each message first; then the parts under the point are
// offered it in the composite's order, and the one that consumes it becomes the active child
// until it reports its release. What the composite does itself (a track, rows, a text box) comes
// where the composite says, before or after its parts.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace tavro {

class CTavroControl;

// A mouse message as the manager hands it on: the point already in logical coordinates.
struct MouseMessage {
    uint32_t message;
    int32_t x, y;
    uintptr_t wParam;
    intptr_t lParam;
};

// What a part did with a message offered to it.
enum class Offer {
    kMissed,    // the point is not on the part
    kDeclined,  // on the part, which did not consume it
    kConsumed,  // consumed: the part is now the active child
};

// What a part under the point that declines means for the parts after it.
enum class Declined {
    kSearchGoesOn,  // the next part under the point is asked
    kEndsSearch,    // the part under the point decides alone
};

// The message to the part's OnMouse.
int32_t SendMouse(CTavroControl& part, const MouseMessage& m);

// True when there is an active child and it consumed the message.
bool OfferToActiveChild(CTavroControl* activeChild, const MouseMessage& m);

// Offers the message to part when the point is on it (its HitTest); consuming it makes part the
// active child.
Offer OfferToPart(CTavroControl* part, CTavroControl** activeChild, const MouseMessage& m);

// Offers the message to each part in order as OfferToPart does, until one consumes it
// (kConsumed) or, by the rule, one declines it (kDeclined); kMissed when neither happened.
Offer OfferToParts(std::initializer_list<CTavroControl*> parts, CTavroControl** activeChild,
                   const MouseMessage& m, Declined rule);

// The active child first, then the parts (OfferToParts). kConsumed when either consumed it.
Offer RouteToChildren(CTavroControl** activeChild, std::initializer_list<CTavroControl*> parts,
                      const MouseMessage& m, Declined rule);

}  // namespace tavro
