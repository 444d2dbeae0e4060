// The static combo box: a framed box showing the current text, which the user cannot type, a
// square arrow button at its right end, and the popup list that opens under both. Choosing a
// row (a click, or Up and Down whether the list is open or not) copies that item into the box and
// closes the list. It posts nothing: the host reads the choice with CMD_GET_TEXT.
#pragma once

#include <cstdint>
#include <string>

#include "controls/control.h"
#include "controls/press.h"
#include "lists/combo_core.h"

namespace tavro {

class FONTTEXSET;

class CTavroStaticCombox : public ComboCore<CTavroControl> {
  public:
    explicit CTavroStaticCombox(TavroControlManager* manager);
    ~CTavroStaticCombox() override;

    // The text box, the button square at its right end and the list under both; while the list
    // is open, rect reaches down to its bottom edge.
    int32_t Layout() override;
    void Draw(float elapsed) override;
    int32_t OnMouse(uint32_t message, int32_t x, int32_t y, uintptr_t wParam,
                    intptr_t lParam) override;
    int32_t CanFocus() override { return enabled && visible ? 1 : 0; }
    // Ends a press on the text box, then as the combo core (the button's press ended, the list
    // closed): a control without the focus keeps no capture.
    void OnFocusLost() override;
    // A chosen row's item becomes the text; the rest as the combo core.
    void OnNotify(int32_t senderId, NotifyCode code) override;
    // TAVRO_CMD_SET_TEXT, TAVRO_CMD_GET_TEXT_LENGTH and TAVRO_CMD_GET_TEXT; a null value for
    // either text command is refused (TAVRO_SEND_FAILED) with nothing read or written.
    int32_t HandleCommand(int32_t code, intptr_t value) override;

    // A copy of text (null is the empty text) replaces the shown text; the old one stays if the
    // copy cannot be made.
    virtual void SetText(const char* text);
    virtual const char* GetText() { return text.c_str(); }
    virtual void AddItem(const char* item);

    // A press on the text box; it holds the capture, so the release comes here wherever it is.
    PressTracker press{PressTracker::Capture::kWhilePressed};
    int32_t frameWidth = 2;
    std::string text;
    FONTTEXSET* font = nullptr;  // the current font when the combo was made; not owned
    Rect textBoxRect{0, 0, 0, 0};
    Rect innerTextRect{0, 0, 0, 0};
    int32_t textInset = 2;
    uint32_t faceColor = 0xC0C0C0C0u;
    uint32_t frameColor = 0xC0808080u;
    uint32_t focusFaceColor = 0xC08080FFu;
    uint32_t textColor = 0xFF000000u;
};

// DxControlCreateStaticCombox: a static combo set up (ID, size, place, visibility, the items of
// the items string: runs of CR and LF separate them) and appended to the manager's controls.
// Null, with nothing made, when there is no current font or its rows would have no height. Out
// of memory (or a list too long) propagates and leaves no combo behind.
CTavroStaticCombox* CreateStaticCombox(TavroControlManager& manager, int32_t id, int32_t x,
                                       int32_t y, int32_t width, int32_t height, int32_t visible,
                                       const char* items);

}  // namespace tavro
