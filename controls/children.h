// Mouse routing inside a composite control (a scroll bar with its arrows, a popup list with its
// scroll bar, a combo box with its button and list): the part that accepted the last press, the
// active child, sees each message first; then the parts under the point are offered it in turn,
// and the one that consumes it becomes the active child until it reports its release.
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

// The message to the part's OnMouse.
int32_t SendMouse(CTavroControl& part, const MouseMessage& m);

// True when there is an active child and it consumed the message.
bool OfferToActiveChild(CTavroControl* activeChild, const MouseMessage& m);

// Offers the message to part when the point is on it (its HitTest); consuming it makes part the
// active child.
Offer OfferToPart(CTavroControl* part, CTavroControl** activeChild, const MouseMessage& m);

// The active child first, then every part under the point in order until one consumes it (a
// part that declines does not end the search). True when consumed.
bool RouteToChildren(CTavroControl** activeChild, std::initializer_list<CTavroControl*> parts,
                     const MouseMessage& m);

}  // namespace tavro
