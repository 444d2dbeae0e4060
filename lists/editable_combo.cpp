/*
 * Joins an edit box to the combo core's button and popup list. Layout shares the width out between
 * them, and OnMouse offers a message to the button and list before the edit box. A chosen row
 * comes back through OnNotify, which copies its text into the edit box before the core closes the
 * list.
 */
#include "lists/editable_combo.h"

#include <string>

#include "controls/children.h"
#include "controls/manager.h"
#include "draw/context.h"
#include "lists/combo_creation.h"
#include "text/text_draw.h"

namespace tavro {

CTavroEditableCombox::CTavroEditableCombox(TavroControlManager* manager_) : ComboCore(manager_) {}

CTavroEditableCombox::~CTavroEditableCombox() = default;

CTavroEditableCombox* CreateEditableCombox(TavroControlManager& manager, int32_t id, int32_t x,
                                           int32_t y, int32_t width, int32_t height,
                                           int32_t visible, const char* items) {
    return CreateCombo<CTavroEditableCombox>(manager, id, x, y, width, height, visible, items);
}

int32_t CTavroEditableCombox::Layout() {
    // The edit box covers the text part only: laid out over the width without the button.
    const int32_t fullWidth = width;
    // With width 120 and height 20, the edit box is laid out 100 wide and the button takes the
    // last 20.
    width = Add32(width, -height);
    CTavroIMEAssistEditControl::Layout();
    // Restored before LayoutParts, which sizes the list from width.
    width = fullWidth;
    const Rect textPart = rect;
    rect.right = Add32(rect.right, height);  // rect spans the text part and the button
    LayoutParts(textPart);
    return 1;
}

void CTavroEditableCombox::Draw(float elapsed) {
    if (!visible)
        return;
    DrawParts(elapsed);
    CTavroIMEAssistEditControl::Draw(elapsed);
}

int32_t CTavroEditableCombox::OnMouse(uint32_t message, int32_t px, int32_t py, uintptr_t wParam,
                                      intptr_t lParam) {
    if (!visible || !enabled)
        return 0;
    const MouseMessage m{message, px, py, wParam, lParam};
    if (RouteToChildren(&activeChild, {button.get(), popup.get()}, m, Declined::kSearchGoesOn) ==
        Offer::kConsumed)
        return 1;
    if (!CTavroIMEAssistEditControl::OnMouse(message, px, py, wParam, lParam))
        return 0;
    // The edit box took this message, so neither button nor list keeps first claim on the next
    // one.
    activeChild = nullptr;
    return 1;
}

void CTavroEditableCombox::OnNotify(int32_t, NotifyCode code) {
    // The whole text replaced and selected; the list's row stays where it is.
    if (code == NotifyCode::kRowChosen) {
        // A copy, since SetEditText changes the buffer; choosing a row whose text is already shown
        // sends no choice notification.
        const std::string before(buffer.Data());
        SetEditText(popup->CurrentText());
        ChoiceShown(before != buffer.Data());
    }
    OnPartNotify(code);
}

void CTavroEditableCombox::AddItem(const char* text) {
    popup->AddItem(text);
}

}  // namespace tavro
