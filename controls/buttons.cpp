#include "controls/buttons.h"

#include <memory>

#include "controls/manager.h"
#include "draw/context.h"
#include "platform/rect.h"
#include "text/text_draw.h"

namespace tavro {

// ---- text button ----------------------------------------------------------------------------

CTavroTextButton::CTavroTextButton(TavroControlManager* manager_) : CTavroControl(manager_) {
    font = CurrentFontOf(*manager->owner);
}

CTavroTextButton::~CTavroTextButton() = default;

CTavroTextButton* CreateTextButton(TavroControlManager& manager, int32_t id, int32_t x, int32_t y,
                                   int32_t width, int32_t height, int32_t visible,
                                   const char* caption) {
    auto button = std::make_unique<CTavroTextButton>(&manager);
    button->id = id;
    button->SetSize(width, height);
    button->SetPosition(x, y);
    button->SetVisible(visible);
    button->SetCaption(caption);
    return manager.AddControl(std::move(button));
}

int32_t CTavroTextButton::Layout() {
    CTavroControl::Layout();
    LayoutFace(rect, style.inset, press.pressed != 0, &faceRect, &innerRect);
    return 1;
}

void CTavroTextButton::Draw(float) {
    D2DRAW& context = *manager->owner;
    DrawFace(context, rect, faceRect, innerRect, z, style);
    if (focused && manager->ShowsFocusMark()) {
        const Rect hole{Add32(innerRect.left, focusMarkWidth), Add32(innerRect.top, focusMarkWidth),
                        Add32(innerRect.right, -focusMarkWidth),
                        Add32(innerRect.bottom, -focusMarkWidth)};
        FillOutside(context, innerRect, hole, z + 0.005f, focusMarkColor);
    }
    // Without a font (none was selected when the button was made) the caption cannot be drawn;
    // the host's current font is then left alone.
    if (caption.empty() || !font)
        return;
    D2TEXTDRAW* text = TextDrawOf(context);
    if (!text)
        return;
    text->SetCurrentFont(font);
    const int32_t cx =
        static_cast<int32_t>((static_cast<int64_t>(faceRect.left) + faceRect.right) / 2);
    const int32_t cy =
        static_cast<int32_t>((static_cast<int64_t>(faceRect.top) + faceRect.bottom) / 2);
    text->CenterMes(caption.c_str(), cx, cy, z, enabled ? textColor : disabledTextColor);
}

int32_t CTavroTextButton::OnMouse(uint32_t message, int32_t px, int32_t py, uintptr_t, intptr_t) {
    // The focus goes to a button that may take it before it tracks; without it the button still
    // tracks, seeing the mouse through the hit test while the pointer is over it.
    const bool inside = PtInRect(rect, Point{px, py});
    if (message == kWmLButtonDown && inside)
        manager->SetActiveControl(this);
    switch (press.OnMouse(*this, message, inside)) {
        case Press::kPressed:
            Layout();
            return 1;
        case Press::kMoved:
        case Press::kReleased:
            Layout();
            return 0;
        case Press::kClicked:
            Layout();
            PostClick();
            manager->ClearFocus();
            return 0;
        case Press::kNone:
            // A focused button gives the focus up at the next release that reaches it untracked.
            if (message == kWmLButtonUp && focused)
                manager->ClearFocus();
            return 0;
    }
    return 0;
}

void CTavroTextButton::PostClick() {
    manager->owner->platform().windows->Post(manager->owner->window(), kWmCommand,
                                             static_cast<uint32_t>(id), 0);
}

namespace {

bool IsClickKey(uintptr_t key) {
    return key == kVkReturn || key == kVkSpace;
}

}  // namespace

int32_t CTavroTextButton::OnKey(uint32_t message, uintptr_t wParam, intptr_t) {
    if (!manager->KeyboardOn() || !IsClickKey(wParam) ||
        (message != kWmKeyDown && message != kWmKeyUp))
        return 0;
    if (message == kWmKeyDown)
        PostClick();
    return 1;
}

int32_t CTavroTextButton::OnMessage(uint32_t message, uintptr_t wParam, intptr_t) {
    return manager->KeyboardOn() && message == kWmChar && IsClickKey(wParam) ? 1 : 0;
}

bool CTavroTextButton::OnNavigate(int32_t action) {
    if (action != TAVRO_NAV_ACTIVATE)
        return false;
    PostClick();
    return true;
}

int32_t CTavroTextButton::HandleCommand(int32_t code, intptr_t value) {
    if (code == TAVRO_CMD_SET_TEXT) {
        SetCaption(reinterpret_cast<const char*>(value));
        return TAVRO_SEND_OK;
    }
    return CTavroControl::HandleCommand(code, value);
}

void CTavroTextButton::SetCaption(const char* text) {
    std::string copy(text ? text : "");
    caption.swap(copy);
}

// ---- arrow button ---------------------------------------------------------------------------

CTavroTriangleButton::CTavroTriangleButton(TavroControlManager* manager_)
    : CTavroControl(manager_) {}

int32_t CTavroTriangleButton::Layout() {
    CTavroControl::Layout();
    LayoutFace(rect, style.inset, press.pressed != 0, &faceRect, &innerRect);
    // The arrow's box is a fifth in from each side of the face, so it moves with the face.
    const int32_t dx = Diff32(faceRect.right, faceRect.left) / 5;
    const int32_t dy = Diff32(faceRect.bottom, faceRect.top) / 5;
    arrowRect = Rect{Add32(faceRect.left, dx), Add32(faceRect.top, dy), Add32(faceRect.right, -dx),
                     Add32(faceRect.bottom, -dy)};
    return 1;
}

void CTavroTriangleButton::Draw(float) {
    D2DRAW& context = *manager->owner;
    DrawFace(context, rect, faceRect, innerRect, z, style);
    const HResult hr = context.GFillRect(
        arrowRect.left, arrowRect.top, z, Diff32(arrowRect.right, arrowRect.left),
        Diff32(arrowRect.bottom, arrowRect.top), press.pressed ? arrowPressedColor : arrowColor);
    // Only the quad just queued may be bent into the arrow: a failed queue leaves every quad as
    // it is.
    QuadCorners* c = Failed(hr) ? nullptr : context.LastQuad();
    if (!c || direction < 0 || direction > 3)
        return;
    // The corners of the side the arrow points to meet at its middle: drawn as a fan, the quad
    // becomes a triangle with its apex there. Their z needs no averaging: all four corners of a
    // queued quad share one z.
    const int a = direction, b = (direction + 3) % 4;
    const float mx = (c->x[a] + c->x[b]) * 0.5f, my = (c->y[a] + c->y[b]) * 0.5f;
    c->x[a] = c->x[b] = mx;
    c->y[a] = c->y[b] = my;
}

int32_t CTavroTriangleButton::OnMouse(uint32_t message, int32_t px, int32_t py, uintptr_t,
                                      intptr_t) {
    const Press event = press.OnMouse(*this, message, PtInRect(rect, Point{px, py}));
    switch (event) {
        case Press::kPressed:
            Layout();
            ownerLink.Tell(id, NotifyCode::kPress);
            return 1;
        case Press::kMoved:
            Layout();
            return 0;
        case Press::kReleased:
        case Press::kClicked:
            ownerLink.Tell(id, NotifyCode::kRelease);  // wherever the pointer is
            Layout();
            if (event == Press::kClicked)
                ownerLink.TellCode(id);
            return 0;
        case Press::kNone:
            return 0;
    }
    return 0;
}

void CTavroTriangleButton::SetNotifyTarget(CTavroControl* newTarget, NotifyCode code) {
    ownerLink = OwnerLink{newTarget, code};
    SetOwned(1);
}

void CTavroTriangleButton::CancelPress() {
    if (!press.tracking)
        return;
    press.Cancel(*this);
    Layout();
}

}  // namespace tavro
