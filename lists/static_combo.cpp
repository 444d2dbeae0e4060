#include "lists/static_combo.h"

#include <cstring>
#include <vector>

#include "controls/children.h"
#include "controls/face.h"
#include "controls/manager.h"
#include "draw/context.h"
#include "lists/combo_creation.h"
#include "platform/rect.h"
#include "text/glyph_walk.h"
#include "text/text_draw.h"

namespace tavro {

namespace {

// The list a combo opens, as it asks for it (snapped to whole rows by the popup).
constexpr int32_t kListWidth = 96;
constexpr int32_t kListHeight = 160;

}  // namespace

CTavroStaticCombox::CTavroStaticCombox(TavroControlManager* manager_)
    : CTavroControl(manager_),
      popup(std::make_unique<CTavroPopupListBox>(manager_)),
      button(std::make_unique<CTavroTriangleButton>(manager_)) {
    popup->SetNotifyTarget(this, kNotifyRowChosen);
    button->SetNotifyTarget(this, kNotifyButtonClicked);
    popup->SetVisible(0);
    popup->SetSize(kListWidth, kListHeight);
    popup->SetZ(kZPinned);  // an open list covers every other control
    font = CurrentFontOf(*manager->owner);
}

// The button and the popup (with its scroll bar) go with the combo; each gives back a capture
// it holds as it goes, so none is left with a destroyed control.
CTavroStaticCombox::~CTavroStaticCombox() = default;

CTavroStaticCombox* CreateStaticCombox(TavroControlManager& manager, int32_t id, int32_t x,
                                       int32_t y, int32_t width, int32_t height, int32_t visible,
                                       const char* items) {
    return CreateCombo<CTavroStaticCombox>(manager, id, x, y, width, height, visible, items);
}

int32_t CTavroStaticCombox::Layout() {
    CTavroControl::Layout();
    // The square at the right end belongs to the button.
    textBoxRect = rect;
    textBoxRect.right = Diff32(rect.right, Diff32(rect.bottom, rect.top));
    innerTextRect =
        Rect{Add32(textBoxRect.left, frameWidth), Add32(textBoxRect.top, frameWidth),
             Add32(textBoxRect.right, -frameWidth), Add32(textBoxRect.bottom, -frameWidth)};
    button->SetPosition(textBoxRect.right, textBoxRect.top);
    button->SetSize(height, height);
    // The list hangs under the text box, as wide as the whole combo; its height stays snapped.
    popup->SetPosition(textBoxRect.left, textBoxRect.bottom);
    popup->SetSize(width, popup->GetHeight());
    if (listOpen())
        rect.bottom = Add32(rect.bottom, popup->GetHeight());  // hit tests cover the open list
    return 1;
}

void CTavroStaticCombox::Draw(float elapsed) {
    if (!visible)
        return;
    D2DRAW& context = *manager->owner;
    FillOutside(context, textBoxRect, innerTextRect, z + 0.03f, frameColor);
    if (!IsRectEmpty(innerTextRect))
        FillRect(context, innerTextRect, z + 0.01f,
                 focused && !listOpen() ? focusFaceColor : faceColor);
    if (font) {
        // Only the start of the text shows: it stops at the first glyph that does not end
        // strictly inside the box.
        const int64_t right = innerTextRect.right;
        const int64_t cy = (int64_t{innerTextRect.top} + innerTextRect.bottom) / 2;
        WalkGlyphs(*context.platform().codePage, *font, text.c_str(),
                   int64_t{innerTextRect.left} + textInset, [&](const GlyphStep& s) {
                       if (s.pen + s.advance >= right)
                           return false;
                       QueueGlyph(*font, *s.glyph, s.pen + s.advance / 2, cy, z, textColor);
                       return true;
                   });
    }
    button->Draw(elapsed);
    popup->Draw(elapsed);
}

int32_t CTavroStaticCombox::OnMouse(uint32_t message, int32_t px, int32_t py, uintptr_t wParam,
                                    intptr_t lParam) {
    if (!visible || !enabled)
        return 0;
    if (press.tracking) {
        // A press on the text box holds the capture: only its release counts, and a release
        // over the text box opens the list.
        if (message == kWmLButtonUp &&
            press.OnMouse(*this, message, PtInRect(textBoxRect, Point{px, py})) == Press::kClicked)
            OpenList();
        return 0;
    }
    const MouseMessage m{message, px, py, wParam, lParam};
    if (OfferToActiveChild(activeChild, m))
        return 1;
    // The list first, then the button: over either, that part alone decides (a hidden list
    // declines everything, so its area is empty space then).
    for (CTavroControl* part :
         {static_cast<CTavroControl*>(popup.get()), static_cast<CTavroControl*>(button.get())}) {
        switch (OfferToPart(part, &activeChild, m)) {
            case Offer::kConsumed:
                return 1;
            case Offer::kDeclined:
                return 0;
            case Offer::kMissed:
                break;
        }
    }
    if (message == kWmLButtonDown && HitTest(px, py)) {
        manager->SetActiveControl(this);
        press.OnMouse(*this, message, true);  // takes the capture
        return 1;
    }
    return 0;
}

int32_t CTavroStaticCombox::OnKey(uint32_t message, uintptr_t wParam, intptr_t) {
    // Up and Down: the popup tells us the new row, so the text changes at once.
    if (popup->OnSelectionKey(message, wParam))
        return 1;
    if (message != kWmKeyDown || wParam != kVkEscape || !listOpen())
        return 0;  // Escape with the list closed is the host's
    CloseList();
    return 1;
}

void CTavroStaticCombox::OnNotify(int32_t, int32_t code) {
    switch (code) {
        case kNotifyRowChosen:
            SetText(popup->CurrentText());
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
            if (manager->active != this)
                manager->SetActiveControl(this);
            return;
        default:
            return;
    }
}

void CTavroStaticCombox::OnFocusLost() {
    EndPresses();
    CloseList();
    CTavroControl::OnFocusLost();
}

void CTavroStaticCombox::EndPresses() {
    press.Cancel(*this);
    if (button->press.tracking) {
        button->press.Cancel(*button);
        button->Layout();
    }
    if (activeChild == button.get())
        activeChild = nullptr;
}

int32_t CTavroStaticCombox::HandleCommand(int32_t code, intptr_t value) {
    switch (code) {
        case TAVRO_CMD_SET_TEXT:
            if (!value)
                return TAVRO_SEND_FAILED;
            SetText(reinterpret_cast<const char*>(value));
            return TAVRO_SEND_OK;
        case TAVRO_CMD_GET_TEXT_LENGTH:
            return static_cast<int32_t>(text.size());
        case TAVRO_CMD_GET_TEXT:
            if (!value)
                return TAVRO_SEND_FAILED;
            // The caller's buffer holds at least the length + 1 bytes it asked for.
            std::memcpy(reinterpret_cast<char*>(value), text.c_str(), text.size() + 1);
            return TAVRO_SEND_OK;
        default:
            return CTavroControl::HandleCommand(code, value);
    }
}

void CTavroStaticCombox::OpenList() {
    popup->SetVisible(1);
    Layout();
}

void CTavroStaticCombox::CloseList() {
    popup->SetVisible(0);  // ends a press on the list, giving its capture back
    if (activeChild == popup.get())
        activeChild = nullptr;
    Layout();
}

void CTavroStaticCombox::SetText(const char* newText) {
    std::string copy(newText ? newText : "");  // may be our own text: copied before it goes
    text.swap(copy);
}

void CTavroStaticCombox::AddItem(const char* item) {
    popup->AddItem(item);
}

}  // namespace tavro
