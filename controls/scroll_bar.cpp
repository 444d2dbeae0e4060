#include "controls/scroll_bar.h"

#include <algorithm>

#include "controls/children.h"
#include "controls/manager.h"
#include "draw/context.h"
#include "platform/rect.h"

namespace tavro {

CTavroVScrollBar::CTavroVScrollBar(TavroControlManager* manager_)
    : CTavroControl(manager_),
      upButton(std::make_unique<CTavroTriangleButton>(manager_)),
      downButton(std::make_unique<CTavroTriangleButton>(manager_)) {
    upButton->direction = 1;
    upButton->SetNotifyTarget(this, NotifyCode::kScrollUp);
    downButton->SetNotifyTarget(this, NotifyCode::kScrollDown);
}

// The arrows go with the bar (each gives back a capture it holds as it goes).
CTavroVScrollBar::~CTavroVScrollBar() = default;

int32_t CTavroVScrollBar::Layout() {
    CTavroControl::Layout();
    const int32_t w = width;
    upButton->SetSize(w, w);
    upButton->SetPosition(rect.left, rect.top);
    downButton->SetSize(w, w);
    downButton->SetPosition(rect.left, Diff32(rect.bottom, w));
    // The track is what lies between the two square arrows.
    trackRect = Rect{rect.left, Add32(rect.top, w), rect.right, Diff32(rect.bottom, w)};
    UpdateThumb();
    return 1;
}

int32_t CTavroVScrollBar::UpdateThumb() {
    const int64_t h = TrackHeight();
    if (range < 1) {
        position = 0;
    } else {
        if (int64_t{position} + page > range)
            position = Clamp32(int64_t{range} - page);
        if (position < 0)
            position = 0;
    }
    // During a drag the thumb stays under the pointer: an owner that lays itself out again as
    // the position moves (the popup list does) would otherwise snap it to each new position,
    // and the thumb would run ahead of the pointer by up to half an item at every change. The
    // release snaps it.
    if (dragging())
        return 1;
    if (range < 1) {
        // Nothing to scroll: no division by the range, the thumb is the whole track.
        thumbRect = trackRect;
    } else {
        const int64_t top = trackRect.top + int64_t{position} * h / range;
        const int64_t bottom = trackRect.top + (int64_t{position} + page) * h / range;
        thumbRect = Rect{trackRect.left, Clamp32(top), trackRect.right, Clamp32(bottom)};
    }
    // An empty track (no height) leaves an empty thumb: the all-zero rectangle, never hit.
    IntersectRect(&thumbRect, thumbRect, trackRect);
    LayoutFace(thumbRect, thumbStyle.inset, false, &thumbFaceRect, &thumbInnerRect);
    return 1;
}

void CTavroVScrollBar::Draw(float elapsed) {
    if (!visible)
        return;
    upButton->Draw(elapsed);
    downButton->Draw(elapsed);
    D2DRAW& context = *manager->owner;
    FillOutside(context, trackRect, thumbRect, z + 0.04f, trackColor);
    DrawFace(context, thumbRect, thumbFaceRect, thumbInnerRect, z, thumbStyle);
}

int32_t CTavroVScrollBar::OnMouse(uint32_t message, int32_t px, int32_t py, uintptr_t wParam,
                                  intptr_t lParam) {
    if (!enabled || !visible)
        return 0;
    const MouseMessage m{message, px, py, wParam, lParam};
    if (OfferToActiveChild(activeChild, m))
        return 1;
    const Point p{px, py};
    if (message == kWmLButtonDown) {
        activeChild = nullptr;
        if (PtInRect(trackRect, p)) {
            if (PtInRect(thumbRect, p)) {
                drag.OnMouse(*this, message, true);  // takes the capture
                dragX = px;
                dragY = py;
                return 1;
            }
            // A page-like jump toward the point; the owner is not told.
            const int32_t step = py > thumbRect.top ? kTrackStep : -kTrackStep;
            position = Clamp32(int64_t{position} + step);
            UpdateThumb();
            return 1;
        }
    } else if (dragging() && message == kWmLButtonUp) {
        drag.OnMouse(*this, message, true);  // gives the capture back
        UpdateThumb();                       // the thumb snaps to the rows of the position
        ownerLink.Tell(id, NotifyCode::kRelease);
        return 0;
    } else if (dragging() && message == kWmMouseMove) {
        DragTo(px, py);
        return 0;
    }
    // The arrows under the point; an arrow consumes only a press, which makes it the active child.
    return OfferToParts({upButton.get(), downButton.get()}, &activeChild, m,
                        Declined::kSearchGoesOn) == Offer::kConsumed
               ? 1
               : 0;
}

// The thumb follows the pointer pixel by pixel inside the track; the position is its offset in
// items, rounded to the nearest, and is clamped only at the release.
void CTavroVScrollBar::DragTo(int32_t px, int32_t py) {
    int64_t dy = int64_t{py} - dragY;
    if (thumbRect.top + dy < trackRect.top)
        dy = int64_t{trackRect.top} - thumbRect.top;
    if (thumbRect.bottom + dy > trackRect.bottom)
        dy = int64_t{trackRect.bottom} - thumbRect.bottom;
    dragY = py;
    dragX = px;
    const auto d = static_cast<int32_t>(dy);
    thumbRect =
        Rect{thumbRect.left, Add32(thumbRect.top, d), thumbRect.right, Add32(thumbRect.bottom, d)};
    LayoutFace(thumbRect, thumbStyle.inset, false, &thumbFaceRect, &thumbInnerRect);
    const int64_t h = TrackHeight();
    if (h <= 0)
        return;  // no track to convert from (and nothing to drag in one)
    const int64_t p = ((int64_t{thumbRect.top} - trackRect.top) * range + h / 2) / h;
    if (p != position) {
        position = Clamp32(p);
        ownerLink.TellCode(id);
    }
}

void CTavroVScrollBar::SetZ(float newZ) {
    z = newZ;
    upButton->SetZ(newZ);
    downButton->SetZ(newZ);
}

void CTavroVScrollBar::OnNotify(int32_t senderId, NotifyCode code) {
    switch (code) {
        case NotifyCode::kScrollUp:
        case NotifyCode::kScrollDown:
            // The owner hears of every click, also one that stays at a limit.
            position = Clamp32(int64_t{position} + (code == NotifyCode::kScrollUp ? -1 : 1));
            UpdateThumb();
            ownerLink.TellCode(senderId);
            return;
        case NotifyCode::kRelease:
            activeChild = nullptr;
            ownerLink.Tell(senderId, code);
            return;
        default:
            ownerLink.Tell(senderId, code);
            return;
    }
}

void CTavroVScrollBar::SetNotifyTarget(CTavroControl* newTarget, NotifyCode code) {
    ownerLink = OwnerLink{newTarget, code};
}

void CTavroVScrollBar::SetRange(int32_t n) {
    range = n;
    UpdateThumb();
}

void CTavroVScrollBar::SetPage(int32_t n) {
    page = n;
    UpdateThumb();
}

void CTavroVScrollBar::SetScrollPos(int32_t n) {
    position = n;
    UpdateThumb();
}

void CTavroVScrollBar::CancelPress() {
    if (dragging()) {
        drag.Cancel(*this);
        UpdateThumb();
    }
    upButton->CancelPress();
    downButton->CancelPress();
    activeChild = nullptr;
}

}  // namespace tavro
