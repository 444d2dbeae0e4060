// The two buttons: the text button the host makes (a click posts WM_COMMAND with its ID to the
// host window) and the arrow button controls embed (it tells its owner through OnNotify). Both
// have a raised face lit at the top and left; held down with the pointer over it, the face moves
// inset pixels right and down and light and shadow change sides.
#pragma once

#include <cstdint>
#include <string>

#include "controls/control.h"

namespace tavro {

struct FONTTEXSET;

class CTavroTextButton : public CTavroControl {
  public:
    explicit CTavroTextButton(TavroControlManager* manager);
    ~CTavroTextButton() override;

    int32_t Layout() override;
    void Draw(float elapsed) override;
    int32_t OnMouse(uint32_t message, int32_t x, int32_t y, uintptr_t wParam,
                    intptr_t lParam) override;
    int32_t CanFocus() override { return enabled && visible ? 1 : 0; }
    // CMD_SET_TEXT sets the caption (value is the text); other codes as the base.
    int32_t HandleCommand(int32_t code, intptr_t value) override;

    // A copy of text replaces the caption (the old one stays if the copy cannot be made); null is
    // the empty caption.
    virtual void SetCaption(const char* text);

    uint8_t tracking = 0;
    uint8_t pressed = 0;
    int32_t inset = 2;
    std::string caption;
    FONTTEXSET* font = nullptr;  // the current font when the button was made; not owned
    Rect faceRect{0, 0, 0, 0};
    Rect innerRect{0, 0, 0, 0};
    uint32_t faceColor = 0xC0C0C0C0u;
    uint32_t bevelColor = 0xC0E0E0E0u;
    uint32_t shadowColor = 0xC0808080u;
    uint32_t textColor = 0xFF000000u;
    uint32_t disabledTextColor = 0xFF808080u;
};

class CTavroTriangleButton : public CTavroControl {
  public:
    explicit CTavroTriangleButton(TavroControlManager* manager);

    int32_t Layout() override;
    void Draw(float elapsed) override;
    int32_t OnMouse(uint32_t message, int32_t x, int32_t y, uintptr_t wParam,
                    intptr_t lParam) override;

    // The owner that hears NOTIFY_PRESS, NOTIFY_RELEASE and code (for a click).
    virtual void SetNotifyTarget(CTavroControl* newTarget, int32_t code);

    CTavroControl* target = nullptr;  // not owned
    int32_t clickCode = 0;
    uint8_t tracking = 0;
    uint8_t pressed = 0;
    int32_t direction = 3;  // 0 left, 1 up, 2 right, 3 down
    int32_t inset = 2;
    Rect faceRect{0, 0, 0, 0};
    Rect innerRect{0, 0, 0, 0};
    Rect arrowRect{0, 0, 0, 0};
    uint32_t arrowColor = 0xC0000000u;
    uint32_t arrowPressedColor = 0xC0FFFFFFu;
    uint32_t faceColor = 0xC0C0C0C0u;
    uint32_t bevelColor = 0xC0E0E0E0u;
    uint32_t shadowColor = 0xC0808080u;

  private:
    void Notify(int32_t code);
};

}  // namespace tavro
