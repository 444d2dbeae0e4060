/*
 * Supplies the behaviour a derived control falls back on: input handlers answer 0, so the message
 * stays unconsumed, and focus changes move the depth. The place and size fields are the source and
 * rect is derived from them; the setters go through the virtual Layout so that inner parts follow.
 */
#include "controls/control.h"

#include "controls/manager.h"
#include "platform/rect.h"

namespace tavro {

CTavroControl::CTavroControl(TavroControlManager* manager_) : manager(manager_) {}

CTavroControl::~CTavroControl() {
    // The derived part is already destroyed here, so the manager may compare this pointer but not
    // rely on overridden operations.
    if (manager)
        manager->ControlGone(this);
}

int32_t CTavroControl::Layout() {
    rect = Rect{x, y, Add32(x, width), Add32(y, height)};
    return 1;
}

void CTavroControl::ResetFlags() {
    focused = 0;
    marked = 0;
}

void CTavroControl::Draw(float) {}

int32_t CTavroControl::OnMessage(uint32_t, uintptr_t, intptr_t) {
    return 0;
}

int32_t CTavroControl::OnKey(uint32_t, uintptr_t, intptr_t) {
    return 0;
}

int32_t CTavroControl::OnMouse(uint32_t, int32_t, int32_t, uintptr_t, intptr_t) {
    return 0;
}

// The pinned level is recognised by exact equality, so a z merely near it still moves.
void CTavroControl::OnFocusGained() {
    focused = 1;
    // Smaller z is nearer: focus takes 0.6 to 0.4, and a list at 0.2 stays in front.
    if (z != kZPinned)
        z = kZFocused;
}

void CTavroControl::OnFocusLost() {
    focused = 0;
    if (z != kZPinned)
        z = kZRest;
}

int32_t CTavroControl::HitTest(int32_t px, int32_t py) {
    return PtInRect(rect, Point{px, py}) ? 1 : 0;
}

int32_t CTavroControl::SetPosition(int32_t newX, int32_t newY) {
    x = newX;
    y = newY;
    return Layout();
}

int32_t CTavroControl::SetSize(int32_t newWidth, int32_t newHeight) {
    width = newWidth;
    height = newHeight;
    return Layout();
}

void CTavroControl::OnNotify(int32_t, NotifyCode) {}

int32_t CTavroControl::HandleCommand(int32_t code, intptr_t) {
    return code == 0 ? TAVRO_SEND_OK : TAVRO_SEND_UNSUPPORTED;
}

}  // namespace tavro
