#include "edit/text_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "platform/rect.h"
#include "text/fonts.h"
#include "text/glyph_walk.h"
#include "text/mbcs.h"

namespace tavro {

CTavroTextBufferWithCaret::CTavroTextBufferWithCaret(const CodePage& cp, FONTTEXSET* font)
    : cp_(cp), font_(font), data_(1, '\0'), widths_(1, -1), trail_(1, 0) {}

CTavroTextBufferWithCaret::~CTavroTextBufferWithCaret() = default;

void CTavroTextBufferWithCaret::Grow(size_t bytes) {
    if (data_.capacity() >= bytes && widths_.capacity() >= bytes && trail_.capacity() >= bytes)
        return;
    // Doubling: typing a long text one byte at a time copies it a constant number of times.
    const size_t n = std::max(bytes, 2 * data_.capacity());
    data_.reserve(n);
    widths_.reserve(n);
    trail_.reserve(n);
}

int32_t CTavroTextBufferWithCaret::CharSize(int32_t pos) const {
    return ReadChar(cp_, data_.data() + pos).length;
}

void CTavroTextBufferWithCaret::Measure(int32_t from, int32_t changedEnd) {
    pending_.clear();
    const int32_t end = End();
    for (int32_t q = from; q < end;) {
        // Past the change, a byte that started a character before still does, and so does every
        // one after it: the old widths stand from here.
        if (q >= changedEnd && !trail_[static_cast<size_t>(q)])
            break;
        const CharCode c = ReadChar(cp_, data_.data() + q);
        pending_.push_back(Measured{q, font_ ? font_->GetGlyph(c.code)->advance : 0, c.length});
        q += c.length;
    }
}

void CTavroTextBufferWithCaret::Commit() {
    for (const Measured& m : pending_) {
        const auto i = static_cast<size_t>(m.pos);
        widths_[i] = m.width;
        trail_[i] = 0;
        for (size_t k = 1; k < m.length; ++k) {
            widths_[i + k] = 0;
            trail_[i + k] = 1;
        }
    }
    const auto end = static_cast<size_t>(End());
    widths_[end] = -1;
    trail_[end] = 0;
}

int32_t CTavroTextBufferWithCaret::InsertText(int32_t pos, const char* text) {
    if (!text)
        return 0;
    size_t n = std::strlen(text);
    // The bytes after the last non-lead byte pair up from there; an odd run ends in a lone lead
    // byte, which would otherwise take the character after the insertion as its trail byte.
    // UTF-8 keeps every byte: a malformed run stays in the text as it came.
    size_t leads = 0;
    while (!cp_.Utf8() && leads < n && cp_.IsLeadByte(static_cast<uint8_t>(text[n - 1 - leads])))
        ++leads;
    if (leads % 2 == 1)
        --n;
    if (n == 0)
        return 0;
    if (n > static_cast<size_t>(std::numeric_limits<int32_t>::max() - Length()))
        throw std::bad_alloc();
    if (pos < 0 || pos >= Length())
        pos = End();
    Splice(pos, text, n);
    return static_cast<int32_t>(n);
}

void CTavroTextBufferWithCaret::SetText(const char* text) {
    // Made aside and swapped in: a glyph that cannot be made leaves the old text whole.
    CTavroTextBufferWithCaret fresh(cp_, font_);
    fresh.InsertText(0, text);
    data_.swap(fresh.data_);
    widths_.swap(fresh.widths_);
    trail_.swap(fresh.trail_);
}

void CTavroTextBufferWithCaret::InsertByte(int32_t pos, uint8_t byte) {
    if (pos < 0 || pos > End())
        pos = End();
    if (Length() == std::numeric_limits<int32_t>::max())
        throw std::bad_alloc();
    const char c = static_cast<char>(byte);
    Splice(pos, &c, 1);
}

void CTavroTextBufferWithCaret::Splice(int32_t pos, const char* bytes, size_t n) {
    Grow(static_cast<size_t>(Length()) + n);  // nothing below allocates but the measuring
    const auto at = static_cast<std::ptrdiff_t>(pos);
    data_.insert(data_.begin() + at, bytes, bytes + n);
    widths_.insert(widths_.begin() + at, n, 0);
    trail_.insert(trail_.begin() + at, n, uint8_t{0});
    const auto count = static_cast<std::ptrdiff_t>(n);
    try {
        Measure(pos > 0 ? CharStartAt(pos - 1) : 0, pos + static_cast<int32_t>(n));
    } catch (...) {
        // A glyph could not be made: the text goes back to what it was.
        data_.erase(data_.begin() + at, data_.begin() + at + count);
        widths_.erase(widths_.begin() + at, widths_.begin() + at + count);
        trail_.erase(trail_.begin() + at, trail_.begin() + at + count);
        throw;
    }
    Commit();
}

void CTavroTextBufferWithCaret::DeleteRange(int32_t start, int32_t end) {
    if (start < 0 || start >= Length())
        start = 0;
    if (end <= start || end >= Length())
        return;
    const auto a = static_cast<std::ptrdiff_t>(start), b = static_cast<std::ptrdiff_t>(end);
    const int32_t from = start > 0 ? CharStartAt(start - 1) : 0;
    // Kept until the cut is measured, so a failure can put the bytes back without allocating.
    cut_.assign(data_.begin() + a, data_.begin() + b);
    cutWidths_.assign(widths_.begin() + a, widths_.begin() + b);
    cutTrail_.assign(trail_.begin() + a, trail_.begin() + b);
    data_.erase(data_.begin() + a, data_.begin() + b);
    widths_.erase(widths_.begin() + a, widths_.begin() + b);
    trail_.erase(trail_.begin() + a, trail_.begin() + b);
    try {
        // Widths move with their bytes; only a pair the cut splits or joins is measured again.
        Measure(from, start);
    } catch (...) {
        data_.insert(data_.begin() + a, cut_.begin(), cut_.end());
        widths_.insert(widths_.begin() + a, cutWidths_.begin(), cutWidths_.end());
        trail_.insert(trail_.begin() + a, cutTrail_.begin(), cutTrail_.end());
        throw;
    }
    Commit();
}

void CTavroTextBufferWithCaret::DeleteCharAt(int32_t pos) {
    if (pos < 0 || pos >= End())
        return;
    DeleteRange(pos, pos + CharSize(pos));
}

int32_t CTavroTextBufferWithCaret::NextPos(int32_t pos) const {
    if (pos == End())
        return End();
    if (pos < 0 || pos > End())
        return -1;
    return pos + CharSize(pos);
}

int32_t CTavroTextBufferWithCaret::PrevPos(int32_t pos) const {
    if (pos == 0)
        return 0;
    if (pos < 0 || pos >= Length() || trail_[static_cast<size_t>(pos)])
        return -1;
    return CharStartAt(pos - 1);
}

int32_t CTavroTextBufferWithCaret::CharStartAt(int32_t pos) const {
    // One step back in a double-byte page, at most three in well-formed UTF-8; only a malformed
    // run (one character however long) takes more.
    while (pos > 0 && trail_[static_cast<size_t>(pos)])
        --pos;
    return pos;
}

int64_t CTavroTextBufferWithCaret::TextWidthUpTo(int32_t start, int32_t end, int64_t limit) const {
    if (start < 0 || start >= Length())
        start = 0;
    if (end < 0 || end >= Length())
        end = 0;
    int64_t sum = 0;
    for (int32_t i = start; i < end && sum <= limit; ++i)
        sum += widths_[static_cast<size_t>(i)];
    return sum;
}

int32_t CTavroTextBufferWithCaret::TextWidth(int32_t start, int32_t end) const {
    return Clamp32(TextWidthUpTo(start, end, std::numeric_limits<int64_t>::max()));
}

int32_t CTavroTextBufferWithCaret::PosFromX(int32_t first, int32_t x) const {
    if (first < 0 || first >= End())
        first = 0;
    // Measured from the start of the text, every character before first lies left of a point at
    // or right of first; so for such a point the walk can begin at first, with the last
    // measured character before it as the candidate.
    int32_t start = 0, candidate = 0;
    int64_t left = 0, target = int64_t{x};
    if (x >= 0) {
        start = first;
        for (int32_t i = first - 1; i >= 0; --i) {
            if (widths_[static_cast<size_t>(i)] != 0) {
                candidate = i;
                break;
            }
        }
    } else {
        target += TextWidthUpTo(0, first, std::numeric_limits<int64_t>::max());
    }
    for (int32_t i = start; i < End(); ++i) {
        const int32_t w = widths_[static_cast<size_t>(i)];
        if (w == 0)
            continue;
        const int64_t right = left + w;
        if (right > target)
            return target - left >= right - target ? i : candidate;
        candidate = i;
        left = right;
    }
    return End();
}

int32_t CTavroTextBufferWithCaret::FirstFitting(int32_t first, int32_t end, int64_t room) const {
    // One sum, then each step subtracts the character it leaves: linear in the distance scrolled.
    int64_t width = TextWidthUpTo(first, end, std::numeric_limits<int64_t>::max());
    while (width > room && first < End()) {
        const int32_t next = NextPos(first);
        width = next < end ? width - TextWidthUpTo(first, next, std::numeric_limits<int64_t>::max())
                           : 0;
        first = next;
    }
    return first;
}

}  // namespace tavro
