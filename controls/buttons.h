// The two buttons: the text button the host makes (a click posts WM_COMMAND with its ID to the
// host window) and the arrow button controls embed (it tells its owner through OnNotify). Both
// show the raised face of controls/face.h and follow the press as controls/press.h says.
#pragma once

#include <cstdint>
#include <string>

#include "controls/control.h"
#include "controls/face.h"
#include "controls/press.h"

namespace tavro {

class FONTTEXSET;

class CTavroTextButton : public CTavroControl {
  public:
    explicit CTavroTextButton(TavroControlManager* manager);
    ~CTavroTextButton() override;

    int32_t Layout() override;
    void Draw(float elapsed) override;
    int32_t OnMouse(uint32_t message, int32_t x, int32_t y, uintptr_t wParam,
                    intptr_t lParam) override;
    int32_t CanFocus() override { return enabled && visible ? 1 : 0; }
    // With the keyboard option: Enter or Space (key down) clicks the focused button, which keeps
    // the focus; their key-ups and characters stop here too.
    int32_t OnKey(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    int32_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    // TAVRO_NAV_ACTIVATE clicks the button.
    bool OnNavigate(int32_t action) override;
    // CMD_SET_TEXT sets the caption (value is the text); other codes as the base.
    int32_t HandleCommand(int32_t code, intptr_t value) override;

    // A copy of text replaces the caption (the old one stays if the copy cannot be made); null is
    // the empty caption.
    virtual void SetCaption(const char* text);
    // WM_COMMAND with the ID posted to the host window, as a mouse click posts it.
    void PostClick();

    // Without the capture: a button that holds the focus sees the mouse first wherever it is.
    PressTracker press{PressTracker::Capture::kNone};
    FaceStyle style = kRaisedFace;
    std::string caption;
    FONTTEXSET* font = nullptr;  // the current font when the button was made; not owned
    Rect faceRect{0, 0, 0, 0};
    Rect innerRect{0, 0, 0, 0};
    uint32_t textColor = 0xFF000000u;
    uint32_t disabledTextColor = 0xFF808080u;
    // The focus mark: an opaque band this wide inside the face's middle, in front of it and
    // behind the caption, while the manager shows focus marks.
    uint32_t focusMarkColor = 0xFF2040C0u;
    int32_t focusMarkWidth = 2;
};

// DxControlCreateButton: a text button set up (ID, size, place, visibility, caption; a null
// caption is the empty one) and appended to the manager's controls. Out of memory propagates and
// leaves no button behind.
CTavroTextButton* CreateTextButton(TavroControlManager& manager, int32_t id, int32_t x, int32_t y,
                                   int32_t width, int32_t height, int32_t visible,
                                   const char* caption);

class CTavroTriangleButton : public CTavroControl {
  public:
    explicit CTavroTriangleButton(TavroControlManager* manager);

    int32_t Layout() override;
    void Draw(float elapsed) override;
    int32_t OnMouse(uint32_t message, int32_t x, int32_t y, uintptr_t wParam,
                    intptr_t lParam) override;

    // The owner that hears kPress, kRelease and code (for a click).
    virtual void SetNotifyTarget(CTavroControl* newTarget, NotifyCode code);

    // Ends a press without its release (the owner is hidden or loses the focus): the capture is
    // given back and the face comes up.
    void CancelPress();

    OwnerLink ownerLink;  // the owner and the click code
    // The capture brings the moves and the release here wherever the pointer goes: the owner
    // forwards only the press.
    PressTracker press{PressTracker::Capture::kWhilePressed};
    int32_t direction = 3;  // 0 left, 1 up, 2 right, 3 down
    FaceStyle style = kRaisedFace;
    Rect faceRect{0, 0, 0, 0};
    Rect innerRect{0, 0, 0, 0};
    Rect arrowRect{0, 0, 0, 0};
    uint32_t arrowColor = 0xC0000000u;
    uint32_t arrowPressedColor = 0xC0FFFFFFu;
};

}  // namespace tavro
