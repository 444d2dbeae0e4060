/*
 * Hands a part's notification to its owner, or drops it without one.
 */
#include "controls/owner_link.h"

#include "controls/control.h"

namespace tavro {

void OwnerLink::Tell(int32_t senderId, NotifyCode what) const {
    if (target)
        target->OnNotify(senderId, what);
}

}  // namespace tavro
