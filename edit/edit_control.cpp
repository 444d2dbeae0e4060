#include "edit/edit_control.h"

#include <cstring>

#include "controls/face.h"
#include "controls/manager.h"
#include "controls/text_line.h"
#include "draw/context.h"
#include "platform/rect.h"
#include "text/glyph_walk.h"
#include "text/mbcs.h"
#include "text/text_draw.h"

namespace tavro {

namespace {

int32_t Width(const Rect& r) {
    return Add32(r.right, -r.left);
}

// Closes the clipboard on every way out of a copy or paste, an exception included.
class OpenedClipboard {
  public:
    explicit OpenedClipboard(Clipboard& clipboard)
        : clipboard_(clipboard), open_(clipboard.Open()) {}
    ~OpenedClipboard() {
        if (open_)
            clipboard_.Close();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    bool open() const { return open_; }

  private:
    Clipboard& clipboard_;
    bool open_;
};

}  // namespace

CTavroPlainEditControl::CTavroPlainEditControl(TavroControlManager* manager_)
    : CTavroControl(manager_),
      buffer(*manager_->owner->platform().codePage, CurrentFontOf(*manager_->owner)) {
    CTavroPlainEditControl::Layout();
}

CTavroPlainEditControl::~CTavroPlainEditControl() = default;

int32_t CTavroPlainEditControl::Layout() {
    CTavroControl::Layout();
    outerRect = rect;
    innerRect = Rect{Add32(outerRect.left, frameWidth), Add32(outerRect.top, frameWidth),
                     Add32(outerRect.right, -frameWidth), Add32(outerRect.bottom, -frameWidth)};
    textRect = Rect{Add32(innerRect.left, textInset), innerRect.top,
                    Add32(innerRect.right, -textInset), innerRect.bottom};
    return 1;
}

// ---- caret and scrolling ----------------------------------------------------------------------

int32_t CTavroPlainEditControl::SetCaret(int32_t position) {
    const int32_t end = buffer.End();
    position = position < 0 ? 0 : (position > end ? end : position);
    caret = buffer.CharStartAt(position);
    const int32_t before = buffer.PrevPos(caret);
    if (before < firstVisible)
        firstVisible = before;
    // Two characters of context right of the caret, in whole characters.
    const int32_t context = buffer.NextPos(buffer.NextPos(caret));
    firstVisible = buffer.FirstFitting(firstVisible, context, Width(textRect));
    return 0;
}

int32_t CTavroPlainEditControl::CaretHeight() const {
    FONTTEXSET* font = buffer.Font();
    if (!font)
        return Add32(textRect.bottom, -textRect.top);
    return LineHeightOf(*font);
}

int32_t CTavroPlainEditControl::CaretTop() const {
    if (!buffer.Font())
        return textRect.top;
    return static_cast<int32_t>((int64_t{textRect.top} + textRect.bottom - CaretHeight()) / 2);
}

int32_t CTavroPlainEditControl::CaretX() const {
    const int64_t room = Width(textRect) > 0 ? Width(textRect) : 0;
    return Clamp32(int64_t{textRect.left} + buffer.TextWidthUpTo(firstVisible, caret, room));
}

// ---- editing ----------------------------------------------------------------------------------

void CTavroPlainEditControl::SetEditText(const char* text) {
    buffer.SetText(text);  // the old text stays if this fails
    CutToLimit();
    firstVisible = 0;
    anchor = 0;
    SetCaret(buffer.End());
}

void CTavroPlainEditControl::DeleteSelection() {
    const int32_t start = SelectionStart();
    if (start != SelectionEnd())
        edited_ = true;
    buffer.DeleteRange(start, SelectionEnd());
    SetCaret(start);
    anchor = caret;
}

void CTavroPlainEditControl::CopySelection() {
    if (caret == anchor)
        return;
    Clipboard& clipboard = *manager->owner->platform().clipboard;
    OpenedClipboard opened(clipboard);
    if (!opened.open())
        return;
    clipboard.Empty();
    const char* selected = buffer.Data() + SelectionStart();
    const auto length = static_cast<size_t>(SelectionEnd() - SelectionStart());
    const CodePage& cp = *manager->owner->platform().codePage;
    // Bytes of a page the system does not use would be read in the system's: Unicode then.
    if (cp.DiffersFromSystem()) {
        std::u16string units;
        cp.ToUnicode(selected, length, &units);
        clipboard.SetUnicodeText(units.data(), units.size());
        return;
    }
    clipboard.SetText(selected, length);
}

void CTavroPlainEditControl::PasteClipboard() {
    DeleteSelection();
    Clipboard& clipboard = *manager->owner->platform().clipboard;
    {
        OpenedClipboard opened(clipboard);
        const CodePage& cp = *manager->owner->platform().codePage;
        std::string text;
        std::u16string units;
        const bool got = opened.open() && (cp.DiffersFromSystem() ? clipboard.GetUnicodeText(&units)
                                                                  : clipboard.GetText(&text));
        if (got && cp.DiffersFromSystem())
            text = FromUnicodeText(cp, units);  // what the page cannot represent is dropped
        if (got) {
            int32_t inserted = buffer.InsertText(caret, text.c_str());
            if (limit > 0 && buffer.End() > limit) {
                const int32_t end = caret + inserted;
                const int32_t cut =
                    LastFitting(caret, end, int64_t{limit} - (buffer.End() - inserted));
                buffer.DeleteRange(cut, end);
                inserted = cut - caret;
            }
            edited_ |= inserted > 0;
            SetCaret(caret + inserted);
        }
    }
    anchor = caret;
}

int32_t CTavroPlainEditControl::CharBytesFrom(uint8_t lead) const {
    const CodePage& cp = *manager->owner->platform().codePage;
    if (cp.Utf8())
        return static_cast<int32_t>(Utf8SequenceLength(lead));
    return cp.IsLeadByte(lead) ? 2 : 1;
}

bool CTavroPlainEditControl::MayTrail(uint8_t byte) const {
    // A double-byte page's trail bytes are 0x40 and up; UTF-8's are its continuation bytes.
    if (manager->owner->platform().codePage->Utf8())
        return IsUtf8Continuation(byte);
    return byte >= 0x40;
}

bool CTavroPlainEditControl::Fits(int64_t bytes) const {
    if (limit <= 0)
        return true;
    return int64_t{buffer.End()} - (SelectionEnd() - SelectionStart()) + bytes <= limit;
}

int32_t CTavroPlainEditControl::LastFitting(int32_t from, int32_t to, int64_t room) const {
    int32_t at = from;
    for (;;) {
        const int32_t next = buffer.NextPos(at);
        if (next <= at || next > to || int64_t{next} - from > room)
            return at;
        at = next;
    }
}

void CTavroPlainEditControl::CutToLimit() {
    if (limit > 0 && buffer.End() > limit)
        buffer.DeleteRange(LastFitting(0, buffer.End(), limit), buffer.End());
}

void CTavroPlainEditControl::FlushChange() {
    if (!edited_ || trailsPending_ > 0)
        return;
    edited_ = false;
    manager->Notify(*this, TAVRO_NOTIFY_CHANGE);
}

void CTavroPlainEditControl::TypeByte(uint8_t c) {
    // The trail bytes of a character that did not fit go with it; a byte no trail can be
    // starts a character of its own.
    if (dropBytes_ > 0) {
        --dropBytes_;
        if (MayTrail(c))
            return;
        dropBytes_ = 0;
    }
    const bool trail = trailsPending_ > 0 && MayTrail(c);
    if (!trail) {
        const int32_t bytes = CharBytesFrom(c);
        if (!Fits(bytes)) {
            dropBytes_ = bytes - 1;
            return;
        }
        trailsPending_ = bytes - 1;
    } else {
        --trailsPending_;
    }
    edited_ = true;
    if (caret != anchor)
        DeleteSelection();
    const int32_t at = caret;
    buffer.InsertByte(at, c);
    SetCaret(at + 1);
    // Set directly: after a lead byte the caret waits inside the pair the lead byte forms for
    // now, where its trail byte goes next (SetCaret alone would step back before the lead).
    caret = anchor = at + 1;
    Restart();
}

// ---- input ------------------------------------------------------------------------------------

bool CTavroPlainEditControl::KeyDown(uintptr_t virtualKey) const {
    return manager->owner->platform().windows->GetKeyState(static_cast<int32_t>(virtualKey)) < 0;
}

int32_t CTavroPlainEditControl::OnKey(uint32_t message, uintptr_t wParam, intptr_t) {
    if (!Usable() || message != kWmKeyDown)
        return 0;
    trailsPending_ = 0;
    dropBytes_ = 0;
    const int32_t consumed = OnKeyDown(wParam);
    FlushChange();
    return consumed;
}

int32_t CTavroPlainEditControl::OnKeyDown(uintptr_t wParam) {
    const bool shift = KeyDown(kVkShift);
    switch (wParam) {
        case kVkReturn:
            manager->Notify(*this, TAVRO_NOTIFY_ENTER);
            return 1;
        case kVkTab:
        case kVkEscape:
            return 0;
        case kVkEnd:
            SetCaret(buffer.End());
            Collapse(shift);
            Restart();
            return 1;
        case kVkHome:
            SetCaret(0);
            Collapse(shift);
            Restart();
            return 1;
        case kVkLeft:
            SetCaret(buffer.PrevPos(caret));
            Collapse(shift);
            Restart();
            return 1;
        case kVkRight:
            SetCaret(buffer.NextPos(caret));
            Collapse(shift);
            Restart();
            return 1;
        case kVkInsert:
            if (KeyDown(kVkControl)) {
                CopySelection();
                return 1;
            }
            if (shift) {
                PasteClipboard();
                return 1;
            }
            return 0;
        case kVkDelete:
            if (caret == anchor) {
                edited_ |= caret < buffer.End();
                buffer.DeleteCharAt(caret);
                Restart();
            } else {
                DeleteSelection();
            }
            return 1;
        default:  // Up and Down included: a single line has nowhere to go
            return 1;
    }
}

int32_t CTavroPlainEditControl::OnMessage(uint32_t message, uintptr_t wParam, intptr_t) {
    if (!Usable())
        return 0;
    switch (message) {
        case kWmWindowPosChanged:
            SetCaret(caret);  // the input-method form follows the window
            return 0;
        case kWmKeyDown:
        case kWmKeyUp:
            // Keys OnKey declined (and every key-up) stop here: a focused edit box keeps them
            // from the host.
            return 1;
        case kWmChar: {
            const int32_t consumed = OnChar(static_cast<uint8_t>(wParam & 0xFFu));
            FlushChange();
            return consumed;
        }
        default:
            return 0;
    }
}

int32_t CTavroPlainEditControl::OnChar(uint8_t c) {
    if (c < 0x1E) {  // no trail byte: a lead waiting for one, or one that did not fit, is done
        trailsPending_ = 0;
        dropBytes_ = 0;
    }
    switch (c) {
        case 0x00:  // a NUL inside the text would end every walk before its length
            return 0;
        case 0x01:  // Ctrl+A: everything, the caret at the start
            SetCaret(0);
            anchor = buffer.End();
            return 1;
        case 0x03:  // Ctrl+C
            CopySelection();
            return 1;
        case 0x08:  // Backspace
            if (caret != anchor) {
                DeleteSelection();
                Restart();
            } else if (caret > 0) {
                SetCaret(buffer.PrevPos(caret));
                anchor = caret;
                buffer.DeleteCharAt(caret);
                edited_ = true;
                Restart();
            }
            return 1;
        case 0x0D:  // Enter and Ctrl+Z: nothing on a single line without undo
        case 0x1A:
            return 1;
        case 0x16:  // Ctrl+V
            PasteClipboard();
            return 1;
        case 0x18:  // Ctrl+X
            CopySelection();
            DeleteSelection();
            Restart();
            return 1;
        default:
            break;
    }
    // The other control characters are not the edit box's; they reach the host.
    if (c < 0x1E)
        return 0;
    TypeByte(c);
    return 1;
}

int32_t CTavroPlainEditControl::PositionUnder(int32_t px) const {
    return buffer.PosFromX(firstVisible, Clamp32(int64_t{px} - outerRect.left));
}

void CTavroPlainEditControl::GiveCaptureBack() {
    if (manager->captured == this)
        manager->SetCaptureControl(nullptr);
}

int32_t CTavroPlainEditControl::OnMouse(uint32_t message, int32_t px, int32_t py, uintptr_t,
                                        intptr_t) {
    if (!Usable())
        return 0;
    switch (message) {
        case kWmMouseMove:
            if (dragging)
                SetCaret(PositionUnder(px));  // the anchor stays: the selection follows
            return 0;
        case kWmLButtonDown:
            if (!focused)
                manager->SetActiveControl(this);
            if (!HitTest(px, py))
                return 0;
            // A drag selection, not a click: the capture brings every move and the release here.
            dragging = 1;
            manager->SetCaptureControl(this);
            SetCaret(PositionUnder(px));
            Collapse(KeyDown(kVkShift));
            Restart();
            return 1;
        case kWmLButtonUp:
            if (dragging) {
                GiveCaptureBack();
                dragging = 0;
            }
            return 0;
        case kWmLButtonDblClk:
            if (!focused)
                manager->SetActiveControl(this);
            if (!HitTest(px, py))
                return 0;
            // The character under the pointer.
            SetCaret(buffer.NextPos(PositionUnder(px)));
            anchor = buffer.PrevPos(caret);
            Restart();
            return 1;
        default:
            return 0;
    }
}

void CTavroPlainEditControl::OnFocusGained() {
    CTavroControl::OnFocusGained();
    SetCaret(caret);
    Restart();
}

int32_t CTavroPlainEditControl::HandleCommand(int32_t code, intptr_t value) {
    switch (code) {
        case TAVRO_CMD_SET_TEXT:
            if (!value)
                return TAVRO_SEND_FAILED;
            SetEditText(reinterpret_cast<const char*>(value));
            return TAVRO_SEND_OK;
        case TAVRO_CMD_SET_LIMIT:
            if (value < 0)
                return TAVRO_SEND_FAILED;
            limit = Clamp32(int64_t{value});
            if (limit > 0 && buffer.End() > limit) {
                CutToLimit();
                SetCaret(caret < buffer.End() ? caret : buffer.End());
                anchor = caret;
            }
            return TAVRO_SEND_OK;
        case TAVRO_CMD_GET_TEXT_LENGTH:
            return buffer.End();
        case TAVRO_CMD_GET_TEXT:
            if (!value)
                return TAVRO_SEND_FAILED;
            std::memcpy(reinterpret_cast<char*>(value), buffer.Data(),
                        static_cast<size_t>(buffer.Length()));
            return TAVRO_SEND_OK;
        default:
            return CTavroControl::HandleCommand(code, value);
    }
}

// ---- drawing ----------------------------------------------------------------------------------

void CTavroPlainEditControl::Draw(float elapsed) {
    D2DRAW& context = *manager->owner;
    blinkTime += elapsed;
    const bool active = Active();
    // A box too small for any text (narrower than twice frame and inset, or too low) shows its
    // frame and background only.
    const bool roomForText = !IsRectEmpty(textRect);
    const int32_t bandTop = CaretTop();
    const int32_t bandHeight = CaretHeight();
    const int32_t start = SelectionStart(), end = SelectionEnd();

    Rect selection{0, 0, 0, 0};
    if (active && start != end && roomForText) {
        // Sums stop past the box's width: a selection reaching far right is clipped there anyway.
        const int64_t room = Width(textRect);
        const Rect wanted{Clamp32(textRect.left + buffer.TextWidthUpTo(firstVisible, start, room)),
                          bandTop,
                          Clamp32(textRect.left + buffer.TextWidthUpTo(firstVisible, end, room)),
                          Add32(bandTop, bandHeight)};
        IntersectRect(&selection, wanted, textRect);
    }

    FillOutside(context, outerRect, innerRect, z + 0.02f, frameColor);
    FillOutside(context, innerRect, selection, z + 0.018f, backColor);
    if (!IsRectEmpty(selection))
        FillRect(context, selection, z + 0.016f, selColor);
    if (active && roomForText && blinkTime > 0.0 && bandHeight > 0)
        context.GFillRect(CaretX(), bandTop, z + 0.014f, 2, bandHeight, caretColor);
    // Half the period shown, half hidden: past the half the clock drops below 0.
    if (active && 2.0 * blinkTime > blinkPeriod)
        blinkTime -= blinkPeriod;

    FONTTEXSET* font = buffer.Font();
    if (!font || !roomForText)
        return;
    const char* first = buffer.Data() + firstVisible;
    // Only the visible characters are walked: the walk stops at the first one that does not end
    // left of the right edge.
    const TextLine line{textRect.left, textRect.right, EdgeGlyph::kDropped,
                        (int64_t{textRect.top} + textRect.bottom) / 2, z};
    QueueTextLine(*context.platform().codePage, *font, first, line, [&](const GlyphStep& s) {
        const int64_t pos = firstVisible + (s.at - first);
        const bool selected = active && pos >= start && pos < end;
        return selected ? selTextColor : textColor;
    });
}

}  // namespace tavro
