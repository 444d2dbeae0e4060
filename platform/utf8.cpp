/*
 * Converts text between UTF-8 and UTF-16, appending to the caller's string. Malformed UTF-8 is
 * replaced, while values that cannot be encoded are refused.
 */
#include "platform/utf8.h"

namespace tavro {

// The first byte is taken as bad already. Bad bytes after it join the run, so FF FE 41 gives one
// replacement of length 2 and the 41 is read next.
Utf8Char ReadUtf8Malformed(const char* s, size_t available) {
    // A NUL is well-formed, so the run stops at the terminator.
    uint32_t length = 1;
    uint32_t value = 0;
    while (length < available && DecodeUtf8(s + length, available - length, &value) == 0)
        ++length;
    return Utf8Char{kReplacementCharacter, length};
}

bool Utf8ToUtf16(const char* bytes, size_t length, std::u16string* out) {
    const size_t before = out->size();
    for (size_t i = 0; i < length;) {
        const Utf8Char c = ReadUtf8(bytes + i, length - i);
        if (c.value >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper and lower ten bits give D83D and DE00.
            const uint32_t v = c.value - 0x10000;
            out->push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out->push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out->push_back(static_cast<char16_t>(c.value));
        }
        i += c.length;
    }
    return out->size() != before;
}

// Surrogates and values past 0x10FFFF are refused before anything is appended.
bool AppendUtf8(uint32_t value, std::string* out) {
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return false;
    if (value < 0x80) {
        out->push_back(static_cast<char>(value));
    } else if (value < 0x800) {
        out->push_back(static_cast<char>(0xC0 | value >> 6));
        out->push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else if (value < 0x10000) {
        // U+20AC is split into 4, 6 and 6 bits, giving E2 82 AC.
        out->push_back(static_cast<char>(0xE0 | value >> 12));
        out->push_back(static_cast<char>(0x80 | (value >> 6 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | value >> 18));
        out->push_back(static_cast<char>(0x80 | (value >> 12 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (value >> 6 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
    return true;
}

// Accepts exactly one character, as a single unit or a high and low surrogate in that order.
bool Utf16CharToUtf8(const char16_t* units, size_t count, std::string* out) {
    if (count == 1)
        return AppendUtf8(units[0], out);  // a lone surrogate is refused there
    if (count == 2 && IsHighSurrogate(units[0]) && IsLowSurrogate(units[1]))
        return AppendUtf8(SurrogatePairValue(units[0], units[1]), out);
    return false;
}

}  // namespace tavro
