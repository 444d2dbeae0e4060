#include "lists/combo_core.h"

#include "controls/manager.h"
#include "edit/ime_edit.h"

namespace tavro {

namespace {

// The list a combo opens, as it asks for it (snapped to whole rows by the popup).
constexpr int32_t kListWidth = 96;
constexpr int32_t kListHeight = 160;

}  // namespace

template <class TextPart>
ComboCore<TextPart>::ComboCore(TavroControlManager* manager_)
    : TextPart(manager_),
      popup(std::make_unique<CTavroPopupListBox>(manager_)),
      button(std::make_unique<CTavroTriangleButton>(manager_)) {
    popup->SetNotifyTarget(this, NotifyCode::kRowChosen);
    button->SetNotifyTarget(this, NotifyCode::kButtonClicked);
    popup->SetVisible(0);
    popup->SetSize(kListWidth, kListHeight);
    popup->SetZ(kZPinned);  // an open list covers every other control
}

template <class TextPart>
ComboCore<TextPart>::~ComboCore() = default;

template <class TextPart>
void ComboCore<TextPart>::LayoutParts(const Rect& textBox) {
    button->SetPosition(textBox.right, textBox.top);
    button->SetSize(this->height, this->height);
    popup->SetPosition(textBox.left, textBox.bottom);
    popup->SetSize(this->width, popup->GetHeight());
    if (listOpen())
        this->rect.bottom = Add32(this->rect.bottom, popup->GetHeight());
}

template <class TextPart>
void ComboCore<TextPart>::DrawParts(float elapsed) {
    button->Draw(elapsed);
    popup->Draw(elapsed);
}

template <class TextPart>
int32_t ComboCore<TextPart>::OnKey(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (this->manager->KeyboardOn()) {
        if ((message == kWmSysKeyDown && wParam == kVkDown) ||
            (message == kWmKeyDown && wParam == kVkF4)) {
            if (listOpen())
                CloseList();
            else
                OpenList();
            return 1;
        }
        if (message == kWmKeyDown && wParam == kVkReturn && listOpen()) {
            popup->ChooseCurrent();
            return 1;
        }
    }
    if (popup->OnSelectionKey(message, wParam))
        return 1;  // the popup tells us the new row
    if (message == kWmKeyDown && wParam == kVkEscape && listOpen()) {
        CloseList();
        return 1;
    }
    return TextPart::OnKey(message, wParam, lParam);
}

template <class TextPart>
bool ComboCore<TextPart>::OnNavigate(int32_t action) {
    switch (action) {
        case TAVRO_NAV_ACTIVATE:
            if (listOpen())
                popup->ChooseCurrent();
            else
                OpenList();
            return true;
        case TAVRO_NAV_UP:
        case TAVRO_NAV_DOWN:
            if (!listOpen())
                return false;
            popup->MoveCurrent(action == TAVRO_NAV_UP ? -1 : 1);
            return true;
        case TAVRO_NAV_CANCEL:
            if (!listOpen())
                return false;
            CloseList();
            return true;
        default:
            return false;
    }
}

template <class TextPart>
void ComboCore<TextPart>::ChoiceShown(bool textChanged) {
    if (textChanged)
        this->manager->Notify(*this, TAVRO_NOTIFY_CHOICE);
}

template <class TextPart>
void ComboCore<TextPart>::OnPartNotify(NotifyCode code) {
    switch (code) {
        case NotifyCode::kRowChosen:
            CloseList();
            return;
        case NotifyCode::kButtonClicked:
            OpenList();
            return;
        case NotifyCode::kRelease:
            activeChild = nullptr;
            return;
        case NotifyCode::kPress:
            // A press on the button or the list focuses the combo (when it may take the focus).
            if (this->manager->active != this)
                this->manager->SetActiveControl(this);
            return;
        default:
            return;
    }
}

template <class TextPart>
void ComboCore<TextPart>::OnFocusLost() {
    button->CancelPress();
    if (activeChild == button.get())
        activeChild = nullptr;
    CloseList();
    TextPart::OnFocusLost();
}

template <class TextPart>
void ComboCore<TextPart>::OpenList() {
    popup->SetVisible(1);
    this->Layout();
}

template <class TextPart>
void ComboCore<TextPart>::CloseList() {
    popup->SetVisible(0);  // ends a press on the list, giving its capture back
    if (activeChild == popup.get())
        activeChild = nullptr;
    this->Layout();
}

// The two combos: the static one draws its own text box, the editable one is an edit box.
template class ComboCore<CTavroControl>;
template class ComboCore<CTavroIMEAssistEditControl>;

}  // namespace tavro
