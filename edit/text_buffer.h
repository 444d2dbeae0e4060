// The text of an edit box: a NUL-terminated multibyte string with the pixel width of every
// character kept per byte, and the position arithmetic an editor needs on multibyte text
// (characters of one or two bytes in a double-byte page, one to four in UTF-8, where a malformed
// run is one character kept byte for byte).
//
// Positions are byte indices: 0 before the first character, Length() - 1 (the NUL) after the
// last. Each byte carries its width (the glyph advance at a character's first byte, 0 at its
// other bytes, -1 at the NUL) and a trail mark (1 at every byte of a character but its first),
// both moving with their byte. The marks make every step between characters constant-time (a
// malformed run costs its length): double-byte text cannot be scanned backwards, so without
// them stepping left, snapping a position and typing at the end of a long text would each walk
// it from the start.
//
// Editing re-measures only from the character before the change until the character walk falls
// back onto a character start it had before (usually at once), and storage grows geometrically,
// so typing, pasting and deleting cost what they move, not the whole text each time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/codepage.h"

namespace tavro {

class FONTTEXSET;

class CTavroTextBufferWithCaret {
  public:
    // font measures the widths; without one every width is 0 (the text still edits).
    CTavroTextBufferWithCaret(const CodePage& cp, FONTTEXSET* font);
    virtual ~CTavroTextBufferWithCaret();
    CTavroTextBufferWithCaret(const CTavroTextBufferWithCaret&) = delete;
    CTavroTextBufferWithCaret& operator=(const CTavroTextBufferWithCaret&) = delete;

    // Bytes in use including the NUL: 1 for the empty text.
    int32_t Length() const { return static_cast<int32_t>(data_.size()); }
    int32_t End() const { return Length() - 1; }
    const char* Data() const { return data_.data(); }
    int32_t WidthAt(int32_t pos) const { return widths_[static_cast<size_t>(pos)]; }
    FONTTEXSET* Font() const { return font_; }

    // Inserts text (null: nothing) at pos; a pos outside the text appends. In a double-byte page
    // a lone lead byte at the end of text is left out: it would pair with the character after
    // it. Returns the bytes inserted. Out of memory propagates with the text unchanged.
    int32_t InsertText(int32_t pos, const char* text);
    // Replaces the whole text with text (null: the empty text), leaving out a trailing lone lead
    // byte as InsertText does. Out of memory propagates with the old text unchanged.
    void SetText(const char* text);
    // Inserts one byte at pos (0 <= pos <= End()). A lone lead byte pairs with the byte after it
    // until its trail byte is inserted behind it.
    void InsertByte(int32_t pos, uint8_t byte);
    // Removes [start, end); a start outside the text is 0; nothing for end <= start or end past
    // the last character.
    void DeleteRange(int32_t start, int32_t end);
    // Removes the character that starts at pos; nothing at the end or outside the text.
    void DeleteCharAt(int32_t pos);

    // The position after the character at pos; End() at the end, -1 outside the text.
    int32_t NextPos(int32_t pos) const;
    // The start of the character ending at pos; 0 at 0, -1 outside the text or when pos lies
    // inside a character.
    int32_t PrevPos(int32_t pos) const;
    // pos itself on a character boundary, the start of its character inside one (0 <= pos <=
    // End()).
    int32_t CharStartAt(int32_t pos) const;
    // Pixels from start to end (invalid positions count as 0; 0 when start >= end).
    int32_t TextWidth(int32_t start, int32_t end) const;
    // The same sum, stopped once it exceeds limit (the caller clips at limit anyway): a selection
    // or caret far right of the box costs only what the box shows.
    int64_t TextWidthUpTo(int32_t start, int32_t end, int64_t limit) const;
    // The position nearest the pixel offset x from where the character at first is drawn: past
    // a character's middle its start, before it the start of the character before (x left of the
    // text: 0; past the last character: the end).
    int32_t PosFromX(int32_t first, int32_t x) const;
    // The first position, from first on, from which [that position, end) fits in room pixels,
    // stepping whole characters; the end when nothing fits.
    int32_t FirstFitting(int32_t first, int32_t end, int64_t room) const;

  private:
    int32_t CharSize(int32_t pos) const;
    void Grow(size_t bytes);
    // Inserts n bytes at pos and measures them.
    void Splice(int32_t pos, const char* bytes, size_t n);
    // Re-pairs and re-measures from the character start `from` until the walk reaches, at or
    // after `changedEnd`, a byte that already started a character. The results wait in
    // pending_ until Commit writes them: making a glyph may run out of memory, and the buffer
    // must then be left as it was.
    void Measure(int32_t from, int32_t changedEnd);
    void Commit();

    struct Measured {
        int32_t pos;
        int32_t width;
        uint32_t length;
    };

    const CodePage& cp_;
    FONTTEXSET* font_;  // not owned
    std::vector<char> data_;
    std::vector<int32_t> widths_;
    std::vector<uint8_t> trail_;  // 1 at every byte of a character but its first
    std::vector<Measured> pending_;
    // What the last deletion cut out, to put back should measuring fail.
    std::vector<char> cut_;
    std::vector<int32_t> cutWidths_;
    std::vector<uint8_t> cutTrail_;
};

}  // namespace tavro
