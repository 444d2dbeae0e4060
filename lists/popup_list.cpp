/*
 * Lays out, draws and drives one scrolling column of item rows. Mouse, wheel and keys change two
 * pieces of state, currentIndex and the scroll bar's position, and the layout code turns them into
 * the rectangles Draw fills. When the scroll bar reports a move, OnNotify lays the list out again.
 * A row height of 0 means no rows, and the code tests for it before dividing.
 */
#include "lists/popup_list.h"

#include <algorithm>

#include "controls/children.h"
#include "controls/face.h"
#include "controls/manager.h"
#include "controls/text_line.h"
#include "draw/context.h"
#include "platform/rect.h"
#include "text/text_draw.h"

namespace tavro {

namespace {

// The wheel's rows per message, whatever its delta.
constexpr int32_t kWheelRows = 3;

}  // namespace

int32_t CTavroPopupListBox::RowHeightOf(FONTTEXSET* font) {
    const int32_t height = font ? LineHeightOf(*font) : 0;
    return height > 0 ? height : 0;
}

CTavroPopupListBox::CTavroPopupListBox(TavroControlManager* manager_)
    : CTavroControl(manager_), scrollBar(std::make_unique<CTavroVScrollBar>(manager_)) {
    font = CurrentFontOf(*manager->owner);
    rowHeight = RowHeightOf(font);
    scrollBar->SetNotifyTarget(this, NotifyCode::kScrolled);
    Layout();
}

// The scroll bar goes first (members in reverse order), then the items.
CTavroPopupListBox::~CTavroPopupListBox() = default;

int32_t CTavroPopupListBox::Layout() {
    const int64_t r = rowHeight, b = borderWidth;
    int64_t h = height;
    if (r > 0) {
        // Whole rows only: the remainder (negative below two borders) comes off, and a height
        // that keeps no row becomes one row.
        const int64_t rest = (h - 2 * b) % r;
        // With rows of 16 and a border of 1, a height of 100 has rest 2 and becomes 98, six rows;
        // a height of 10 has rest 8, is cut to 2 and then becomes 18, one row. A second pass over
        // 98 finds rest 0, so laying out again on a scroll does not shrink the list.
        if (rest != 0) {
            h -= rest;
            if (h <= 2 * b)
                h = r + 2 * b;
        }
        rowCount = Clamp32((h - 2 * b) / r);
    } else {
        rowCount = 0;  // no row height: nothing to divide by, no rows
    }
    height = Clamp32(h);
    CTavroControl::Layout();
    listRect = rect;
    listRect.right = Add32(rect.right, -scrollBarWidth);
    innerRect = Rect{Add32(listRect.left, borderWidth), Add32(listRect.top, borderWidth),
                     Add32(listRect.right, -borderWidth), Add32(listRect.bottom, -borderWidth)};
    LayoutHighlight();
    scrollBar->SetPage(rowCount);
    scrollBar->SetSize(scrollBarWidth, height);
    scrollBar->SetPosition(listRect.right, listRect.top);
    return 1;
}

void CTavroPopupListBox::LayoutHighlight() {
    // An inner top of 101, rows of 16, row 5 current and position 3 give 101 + 2 * 16 = 133, so
    // the highlight spans 133 to 149.
    const int64_t top =
        innerRect.top + (int64_t{currentIndex} - scrollBar->GetScrollPos()) * rowHeight;
    highlightRect = Rect{innerRect.left, Clamp32(top), innerRect.right, Clamp32(top + rowHeight)};
    IntersectRect(&highlightRect, highlightRect, innerRect);  // empty when scrolled out of view
}

void CTavroPopupListBox::Draw(float elapsed) {
    if (!visible)
        return;
    D2DRAW& context = *manager->owner;
    FillOutside(context, listRect, innerRect, z + 0.03f, frameColor);
    FillOutside(context, innerRect, highlightRect, z + 0.02f, backgroundColor);
    if (!IsRectEmpty(highlightRect))
        FillRect(context, highlightRect, z + 0.01f, highlightColor);
    DrawRows();
    scrollBar->Draw(elapsed);
}

// Only the visible rows are walked, and each is cut at the first glyph that would end past the
// inner right edge (one ending exactly on it is drawn): a frame costs the same over ten items as
// over a hundred thousand.
void CTavroPopupListBox::DrawRows() {
    if (!font || rowHeight <= 0)
        return;
    const CodePage& cp = *manager->owner->platform().codePage;
    const int64_t count = items.Count();
    const int64_t first = scrollBar->GetScrollPos();
    // With 10 items, 6 visible rows and position 7, the second test ends the loop after items 7, 8
    // and 9.
    for (int64_t row = 0; row < rowCount && first + row < count; ++row) {
        const int64_t i = first + row;
        const uint32_t colour = i == currentIndex ? selectedTextColor : textColor;
        const TextLine line{int64_t{innerRect.left} + textInset, innerRect.right, EdgeGlyph::kDrawn,
                            innerRect.top + (int64_t{rowHeight} * (2 * row + 1)) / 2, z};
        QueueTextLine(cp, *font, items.Text(static_cast<int32_t>(i)), line,
                      [colour](const GlyphStep&) { return colour; });
    }
}

int32_t CTavroPopupListBox::OnMouse(uint32_t message, int32_t px, int32_t py, uintptr_t wParam,
                                    intptr_t lParam) {
    if (!enabled || !visible)
        return 0;
    const MouseMessage m{message, px, py, wParam, lParam};
    if (OfferToActiveChild(activeChild, m))
        return 1;
    const Point p{px, py};
    const bool inList = PtInRect(listRect, p);
    switch (message) {
        case kWmLButtonDown:
            activeChild = nullptr;
            if (inList) {
                press.OnMouse(*this, message, true);  // takes the capture
                ownerLink.Tell(id, NotifyCode::kPress);
                return 1;
            }
            return OfferToParts({scrollBar.get()}, &activeChild, m, Declined::kSearchGoesOn) ==
                           Offer::kConsumed
                       ? 1
                       : 0;
        case kWmLButtonUp: {
            const Press event = press.OnMouse(*this, message, inList);  // the capture given back
            // The row chosen is currentIndex as it stands; the release point only has to lie in
            // listRect, border included. The choice is told before the release, and the message
            // returns 0 even for a click.
            if (event == Press::kClicked)
                ownerLink.TellCode(id);
            if (event == Press::kClicked || event == Press::kReleased)
                ownerLink.Tell(id, NotifyCode::kRelease);
            return 0;
        }
        case kWmMouseMove:
            press.OnMouse(*this, message, inList);
            // Hovering makes the row current, also a row past the last item. While the scroll
            // bar is the active child (after a track click) hovering changes nothing.
            if (!activeChild && rowHeight > 0 && PtInRect(innerRect, p)) {
                // The inverse of LayoutHighlight: with an inner top of 101, rows of 16 and
                // position 3, a y of 140 gives 39 / 16 = 2 and so row 5. PtInRect has already
                // ruled out a y above the top.
                currentIndex =
                    Clamp32(scrollBar->GetScrollPos() + (int64_t{py} - innerRect.top) / rowHeight);
                LayoutHighlight();
            }
            return 0;
        case kWmMouseWheel:
            if (PtInRect(innerRect, p)) {
                // The wheel's delta is the signed high word of wParam: 0xFF88 has to become -120,
                // not 65416, or rolling down would scroll up.
                const auto delta = static_cast<int16_t>(static_cast<uint16_t>(wParam >> 16));
                const int32_t pos = scrollBar->GetScrollPos();
                if (delta < 0)
                    scrollBar->SetScrollPos(Clamp32(int64_t{pos} + kWheelRows));
                else if (delta > 0)
                    scrollBar->SetScrollPos(Clamp32(int64_t{pos} - kWheelRows));
            }
            return 0;
        default:
            return 0;
    }
}

void CTavroPopupListBox::SetVisible(int32_t value) {
    visible = value;
    if (!value) {
        press.Cancel(*this);
        scrollBar->CancelPress();
        // A leftover activeChild would be offered messages first once the list opens again, and
        // would keep hovering from moving the row.
        activeChild = nullptr;
    }
}

void CTavroPopupListBox::SetZ(float newZ) {
    z = newZ;
    scrollBar->SetZ(newZ);
}

void CTavroPopupListBox::OnNotify(int32_t, NotifyCode code) {
    if (code == NotifyCode::kRelease)
        activeChild = nullptr;
    if (code == NotifyCode::kScrolled)
        Layout();  // the highlight follows its row as the list scrolls
    ownerLink.Tell(id, NotifyCode::kRelease);
}

void CTavroPopupListBox::SetNotifyTarget(CTavroControl* newTarget, NotifyCode code) {
    ownerLink = OwnerLink{newTarget, code};
}

void CTavroPopupListBox::AddItem(const char* text) {
    if (!text)
        return;
    items.Append(text);
    // Append may throw; the range is set only after it succeeds, so it never counts an item that
    // was not stored.
    scrollBar->SetRange(items.Count());
}

void CTavroPopupListBox::SelectNext() {
    // With no items the limit is -1, so the index becomes -1 and CurrentText gives an empty
    // string. An index of 12 left by hovering past 10 items comes back to 9.
    currentIndex = Clamp32(std::min<int64_t>(int64_t{currentIndex} + 1, items.Count() - 1));
    ownerLink.TellCode(id);
}

void CTavroPopupListBox::SelectPrevious() {
    currentIndex = Clamp32(std::max<int64_t>(int64_t{currentIndex} - 1, 0));
    ownerLink.TellCode(id);
}

bool CTavroPopupListBox::OnSelectionKey(uint32_t message, uintptr_t virtualKey) {
    if (message != kWmKeyDown)
        return false;
    if (virtualKey == kVkUp)
        SelectPrevious();
    else if (virtualKey == kVkDown)
        SelectNext();
    else
        return false;
    return true;
}

void CTavroPopupListBox::MoveCurrent(int32_t delta) {
    const int64_t last = items.Count() - 1;
    // The lower bound is applied last, so an empty list (last is -1) gives 0 here, where
    // SelectNext gives -1.
    currentIndex = Clamp32(std::max<int64_t>(0, std::min(int64_t{currentIndex} + delta, last)));
    // Scrolls just far enough: with position 3 and 6 rows, 3 to 8 show, and moving to 9 asks for 9
    // - 6 + 1 = 4. With a rowCount of 0 that formula would ask for the row after the current one,
    // hence the test.
    const int32_t first = scrollBar->GetScrollPos();
    if (currentIndex < first)
        scrollBar->SetScrollPos(currentIndex);
    else if (rowCount > 0 && int64_t{currentIndex} >= int64_t{first} + rowCount)
        scrollBar->SetScrollPos(Clamp32(int64_t{currentIndex} - rowCount + 1));
    LayoutHighlight();
}

const char* CTavroPopupListBox::CurrentText() const {
    return currentIndex >= 0 && currentIndex < items.Count() ? items.Text(currentIndex) : "";
}

}  // namespace tavro
