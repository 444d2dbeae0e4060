#include "lists/editable_combo.h"

#include <string>

#include "controls/children.h"
#include "controls/manager.h"
#include "draw/context.h"
#include "lists/combo_creation.h"
#include "text/text_draw.h"

namespace tavro {

namespace {

// The list a combo opens, as it asks for it (snapped to whole rows by the popup).
constexpr int32_t kListWidth = 96;
constexpr int32_t kListHeight = 160;

}  // namespace

CTavroEditableCombox::CTavroEditableCombox(TavroControlManager* manager_)
    : CTavroIMEAssistEditControl(manager_),
      popup(std::make_unique<CTavroPopupListBox>(manager_)),
      button(std::make_unique<CTavroTriangleButton>(manager_)) {
    popup->SetNotifyTarget(this, kNotifyRowChosen);
    button->SetNotifyTarget(this, kNotifyButtonClicked);
    popup->SetVisible(0);
    popup->SetSize(kListWidth, kListHeight);
    popup->SetZ(kZPinned);  // an open list covers every other control
}

// The button and the popup go first, each giving back a capture it holds, then the edit part.
CTavroEditableCombox::~CTavroEditableCombox() = default;

CTavroEditableCombox* CreateEditableCombox(TavroControlManager& manager, int32_t id, int32_t x,
                                           int32_t y, int32_t width, int32_t height,
                                           int32_t visible, const char* items) {
    return CreateCombo<CTavroEditableCombox>(manager, id, x, y, width, height, visible, items);
}

int32_t CTavroEditableCombox::Layout() {
    // The edit box covers the text part only: laid out over the width without the button.
    const int32_t fullWidth = width;
    width = Add32(width, -height);
    CTavroIMEAssistEditControl::Layout();
    width = fullWidth;
    button->SetPosition(rect.right, rect.top);
    button->SetSize(height, height);
    rect.right = Add32(rect.right, height);
    // The list hangs under the whole combo, as wide as it; its height stays snapped to rows.
    popup->SetPosition(rect.left, rect.bottom);
    popup->SetSize(width, popup->GetHeight());
    if (listOpen())
        rect.bottom = Add32(rect.bottom, popup->GetHeight());  // hit tests cover the open list
    return 1;
}

void CTavroEditableCombox::Draw(float elapsed) {
    if (!visible)
        return;
    button->Draw(elapsed);
    popup->Draw(elapsed);
    CTavroIMEAssistEditControl::Draw(elapsed);
}

int32_t CTavroEditableCombox::OnMouse(uint32_t message, int32_t px, int32_t py, uintptr_t wParam,
                                      intptr_t lParam) {
    if (!visible || !enabled)
        return 0;
    const MouseMessage m{message, px, py, wParam, lParam};
    if (RouteToChildren(&activeChild, {button.get(), popup.get()}, m))
        return 1;
    if (!CTavroIMEAssistEditControl::OnMouse(message, px, py, wParam, lParam))
        return 0;
    activeChild = nullptr;
    return 1;
}

int32_t CTavroEditableCombox::OnKey(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Up and Down choose a row (the popup tells us which: the text changes at once).
    if (popup->OnSelectionKey(message, wParam))
        return 1;
    if (message == kWmKeyDown && wParam == kVkEscape && listOpen()) {
        CloseList();
        return 1;
    }
    return CTavroIMEAssistEditControl::OnKey(message, wParam, lParam);  // Escape included
}

void CTavroEditableCombox::OnNotify(int32_t, int32_t code) {
    switch (code) {
        case kNotifyRowChosen:
            // The whole text replaced and selected; the list's row stays where it is.
            SetEditText(popup->CurrentText());
            CloseList();
            return;
        case kNotifyButtonClicked:
            OpenList();
            return;
        case kNotifyRelease:
            activeChild = nullptr;
            return;
        case kNotifyPress:
            // A press on the button or the list focuses the combo.
            if (manager->active != this && CanFocus())
                manager->SetActiveControl(this);
            return;
        default:
            return;
    }
}

void CTavroEditableCombox::OnFocusLost() {
    // A button press cut short by the focus moving elsewhere must not open the list of a combo
    // without the focus when it is released.
    if (button->press.tracking) {
        button->press.Cancel(*button);
        button->Layout();
    }
    if (activeChild == button.get())
        activeChild = nullptr;
    CloseList();
    CTavroIMEAssistEditControl::OnFocusLost();
}

void CTavroEditableCombox::OpenList() {
    popup->SetVisible(1);
    Layout();
}

void CTavroEditableCombox::CloseList() {
    popup->SetVisible(0);  // ends a press on the list, giving its capture back
    if (activeChild == popup.get())
        activeChild = nullptr;
    Layout();
}

void CTavroEditableCombox::AddItem(const char* text) {
    popup->AddItem(text);
}

}  // namespace tavro
