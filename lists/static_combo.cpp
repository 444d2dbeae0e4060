#include "lists/static_combo.h"

#include <cstring>
#include <vector>

#include "controls/children.h"
#include "controls/face.h"
#include "controls/manager.h"
#include "controls/text_line.h"
#include "draw/context.h"
#include "lists/combo_creation.h"
#include "platform/rect.h"
#include "text/text_draw.h"

namespace tavro {

CTavroStaticCombox::CTavroStaticCombox(TavroControlManager* manager_) : ComboCore(manager_) {
    font = CurrentFontOf(*manager->owner);
}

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
    LayoutParts(textBoxRect);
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
        const TextLine line{int64_t{innerTextRect.left} + textInset, innerTextRect.right,
                            EdgeGlyph::kDropped,
                            (int64_t{innerTextRect.top} + innerTextRect.bottom) / 2, z};
        QueueTextLine(*context.platform().codePage, *font, text.c_str(), line,
                      [this](const GlyphStep&) { return textColor; });
    }
    DrawParts(elapsed);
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
    // The list first, then the button: over either, that part alone decides (a hidden list
    // declines everything, so its area is empty space then).
    switch (RouteToChildren(&activeChild, {popup.get(), button.get()},
                            MouseMessage{message, px, py, wParam, lParam}, Declined::kEndsSearch)) {
        case Offer::kConsumed:
            return 1;
        case Offer::kDeclined:
            return 0;
        case Offer::kMissed:
            break;
    }
    if (message == kWmLButtonDown && HitTest(px, py)) {
        manager->SetActiveControl(this);
        press.OnMouse(*this, message, true);  // takes the capture
        return 1;
    }
    return 0;
}

void CTavroStaticCombox::OnNotify(int32_t, NotifyCode code) {
    if (code == NotifyCode::kRowChosen) {
        const bool changed = text != popup->CurrentText();
        SetText(popup->CurrentText());
        ChoiceShown(changed);
    }
    OnPartNotify(code);
}

void CTavroStaticCombox::OnFocusLost() {
    press.Cancel(*this);
    ComboCore::OnFocusLost();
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

void CTavroStaticCombox::SetText(const char* newText) {
    std::string copy(newText ? newText : "");  // may be our own text: copied before it goes
    text.swap(copy);
}

void CTavroStaticCombox::AddItem(const char* item) {
    popup->AddItem(item);
}

}  // namespace tavro
