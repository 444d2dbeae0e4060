/*
 * Turns left-button messages into press results: a press inside sets tracking, and moves or
 * releases count only while it is set.
 */
#include "controls/press.h"

#include "controls/control.h"
#include "controls/manager.h"

namespace tavro {

Press PressTracker::OnMouse(CTavroControl& part, uint32_t message, bool inside) {
    switch (message) {
        case kWmMouseMove:
            if (!tracking)
                return Press::kNone;
            // Leaving the part only lifts it; tracking stays, so coming back pushes it in again.
            pressed = inside ? 1 : 0;
            return Press::kMoved;
        case kWmLButtonDown:
            if (!inside)
                return Press::kNone;
            if (capture_ == Capture::kWhilePressed)
                part.manager->SetCaptureControl(&part);
            tracking = 1;
            pressed = 1;
            return Press::kPressed;
        case kWmLButtonUp:
            if (!tracking)
                return Press::kNone;
            GiveCaptureBack(part);
            tracking = 0;
            pressed = 0;
            return inside ? Press::kClicked : Press::kReleased;
        default:
            return Press::kNone;
    }
}

void PressTracker::Cancel(CTavroControl& part) {
    if (tracking)
        GiveCaptureBack(part);
    tracking = 0;
    pressed = 0;
}

void PressTracker::GiveCaptureBack(CTavroControl& part) {
    // Another control may hold the capture, or this part may never have taken it; clearing it
    // unchecked would end that control's press.
    if (part.manager->captured == &part)
        part.manager->SetCaptureControl(nullptr);
}

}  // namespace tavro
