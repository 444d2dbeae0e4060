// The base of every control: what each one has (its manager, rectangle, state flags, host ID and
// depth) and the 25 operations through which the manager and owning controls drive it, in their
// slot order. Derived classes append their own operations after these.
#pragma once

#include <cstdint>

#include "controls/owner_link.h"
#include "include/tavro.h"
#include "platform/rect.h"
#include "platform/types.h"
#include "platform/window_messages.h"

namespace tavro {

class TavroControlManager;

// Depth levels: at rest, focused, and the pinned level of an open drop-down list that focus
// changes leave alone.
constexpr float kZRest = 0.6f;
constexpr float kZFocused = 0.4f;
constexpr float kZPinned = 0.2f;

class CTavroControl {
  public:
    explicit CTavroControl(TavroControlManager* manager);
    CTavroControl(const CTavroControl&) = delete;
    CTavroControl& operator=(const CTavroControl&) = delete;

    // 1: rect from the position and size; derived classes also lay out their inner parts.
    virtual int32_t Layout();
    // 2: controls are destroyed through the base by their single owner. The manager forgets a
    // destroyed control as its focus or capture holder, so no pointer to it survives.
    virtual ~CTavroControl();
    virtual int32_t Reserved() { return 0; }
    virtual void ResetFlags();
    // 5: queues the control's quads; elapsed is the time in seconds since the previous pass.
    virtual void Draw(float elapsed);
    // 6: what nothing else consumed, offered to the focused control; nonzero when consumed.
    virtual int32_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    virtual int32_t OnKey(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // 8: x and y already converted to logical coordinates.
    virtual int32_t OnMouse(uint32_t message, int32_t x, int32_t y, uintptr_t wParam,
                            intptr_t lParam);
    virtual int32_t CanFocus() { return 0; }
    virtual void OnFocusGained();
    virtual void OnFocusLost();
    virtual void Mark() { marked = 1; }
    virtual void Unmark() { marked = 0; }
    virtual int32_t HitTest(int32_t px, int32_t py);
    virtual int32_t IsEnabled() { return enabled; }
    virtual void SetEnabled(int32_t value) { enabled = value; }
    virtual int32_t IsVisible() { return visible; }
    virtual void SetVisible(int32_t value) { visible = value; }
    virtual int32_t SetPosition(int32_t newX, int32_t newY);
    virtual int32_t SetSize(int32_t newWidth, int32_t newHeight);
    virtual void SetTextColor(uint32_t) {}
    virtual void SetZ(float newZ) { z = newZ; }
    virtual void OnNotify(int32_t senderId, NotifyCode code);
    virtual void SetOwned(int32_t flag) { owned = static_cast<uint8_t>(flag); }
    // 25: the per-control part of DxControlSendHandle (a TAVRO_CMD_* code; the answer a
    // TAVRO_SEND_* value or a length): TAVRO_SEND_OK for code 0, TAVRO_SEND_UNSUPPORTED otherwise.
    virtual int32_t HandleCommand(int32_t code, intptr_t value);
    // 26: whether typed characters go into the control (a usable edit box); a character the
    // text code page cannot represent is then dropped instead of reaching the host.
    virtual bool TakesText() { return false; }
    // 27: a DxControlNavigate action (TAVRO_NAV_*) for the focused control; true when the control
    // took it (a click, a list opened, closed or moved), false to leave it to the manager.
    virtual bool OnNavigate(int32_t) { return false; }

    TavroControlManager* manager;
    Rect rect{0, 0, 0, 0};
    int32_t enabled = 1;
    int32_t visible = 1;
    int32_t focused = 0;
    int32_t marked = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint8_t owned = 0;
    int32_t id = 0;
    float z = kZRest;
};

}  // namespace tavro
