// The single-line edit box, drawn with the library's own quads and glyphs: a frame, a
// background, the visible part of the text, a selection highlight and a blinking caret. It takes
// keys (OnKey), characters and window moves (OnMessage), mouse placement, drag and double-click
// selection, and the clipboard as plain CF_TEXT bytes; it scrolls in whole characters to keep
// the caret in view, and answers the text commands of DxControlSendHandle.
//
// Every caret placement goes through the virtual SetCaret, so the input-method form
// (edit/ime_edit.h) follows the caret wherever it moves.
#pragma once

#include <cstdint>

#include "controls/control.h"
#include "edit/text_buffer.h"

namespace tavro {

class D2DRAW;

class CTavroPlainEditControl : public CTavroControl {
  public:
    explicit CTavroPlainEditControl(TavroControlManager* manager);
    ~CTavroPlainEditControl() override;

    int32_t Layout() override;
    // Drawn whether or not it is visible; caret and selection only while enabled and focused.
    void Draw(float elapsed) override;
    // WM_CHAR, WM_WINDOWPOSCHANGED, and every key message, swallowed while focused.
    int32_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    int32_t OnKey(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    int32_t OnMouse(uint32_t message, int32_t x, int32_t y, uintptr_t wParam,
                    intptr_t lParam) override;
    int32_t CanFocus() override { return enabled && visible ? 1 : 0; }
    bool TakesText() override { return Usable(); }
    void OnFocusGained() override;
    void SetTextColor(uint32_t colour) override { textColor = colour; }
    // TAVRO_CMD_SET_TEXT, TAVRO_CMD_GET_TEXT_LENGTH and TAVRO_CMD_GET_TEXT; a null text pointer
    // is TAVRO_SEND_FAILED (as running out of memory is) with nothing read or written.
    // TAVRO_CMD_SET_LIMIT sets limit (a negative one is TAVRO_SEND_FAILED) and cuts a longer text.
    int32_t HandleCommand(int32_t code, intptr_t value) override;

    // Places the caret on the character boundary at or before position (clamped to the text)
    // and scrolls: one character of context stays visible left of the caret, two right of it.
    virtual int32_t SetCaret(int32_t position);

    // The whole text replaced (cut to the limit), then selected with the caret at its end. Out of
    // memory leaves the old text.
    void SetEditText(const char* text);
    void DeleteSelection();
    void CopySelection();
    // Replaces the selection with the clipboard's text, cut to the limit (the selection goes even
    // when nothing is pasted).
    void PasteClipboard();

    int32_t SelectionStart() const { return anchor < caret ? anchor : caret; }
    int32_t SelectionEnd() const { return anchor < caret ? caret : anchor; }
    // The caret's left edge and the caret band's top and height, in logical pixels.
    int32_t CaretX() const;
    int32_t CaretTop() const;
    int32_t CaretHeight() const;

    CTavroTextBufferWithCaret buffer;
    int32_t firstVisible = 0;
    int32_t caret = 0;
    int32_t anchor = 0;
    int32_t frameWidth = 2;
    int32_t textInset = 2;
    Rect outerRect{0, 0, 0, 0};
    Rect innerRect{0, 0, 0, 0};
    Rect textRect{0, 0, 0, 0};
    double blinkTime = 0.0;
    double blinkPeriod = 1.0;
    uint32_t textColor = 0xFF000000u;
    uint32_t selTextColor = 0xFFFFFFFFu;
    uint32_t selColor = 0xC00080C0u;
    uint32_t caretColor = 0xFF000000u;
    uint32_t frameColor = 0xC0C0C0C0u;
    uint32_t backColor = 0xC0FFFFFFu;
    uint8_t dragging = 0;
    // The most bytes the text may hold, 0 for no limit: typing, pasting and CMD_SET_TEXT keep
    // the last whole character that fits.
    int32_t limit = 0;

  private:
    bool Usable() const { return enabled && visible; }
    bool Active() const { return enabled && focused; }
    bool KeyDown(uintptr_t virtualKey) const;
    void Collapse(bool shift) {
        if (!shift)
            anchor = caret;
    }
    void Restart() { blinkTime = 0.0; }
    int32_t OnChar(uint8_t c);
    int32_t OnKeyDown(uintptr_t virtualKey);
    void TypeByte(uint8_t c);
    // How many bytes the character that starts with the byte takes.
    int32_t CharBytesFrom(uint8_t lead) const;
    // Whether the byte can be a trail byte of the text code page.
    bool MayTrail(uint8_t byte) const;
    // Whether bytes more fit within the limit once the selection is gone.
    bool Fits(int64_t bytes) const;
    // The last character boundary after from, up to to, that keeps [from, boundary) within room
    // bytes, stepping the buffer's characters.
    int32_t LastFitting(int32_t from, int32_t to, int64_t room) const;
    // Cuts the text after the last whole character within the limit.
    void CutToLimit();
    // TAVRO_NOTIFY_CHANGE once the user's edit is complete (not between a lead byte and its
    // trail bytes).
    void FlushChange();
    int32_t PositionUnder(int32_t x) const;
    void GiveCaptureBack();

    bool edited_ = false;        // the user changed the text since the last notification
    int32_t trailsPending_ = 0;  // trail bytes a typed lead byte still waits for
    int32_t dropBytes_ = 0;      // trail bytes of a typed character that did not fit
};

}  // namespace tavro
