// Multibyte (ANSI code page) string walks, written once on top of the code-page port so every
// caller keeps two-byte characters whole in the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/codepage.h"

namespace tavro {

// One character of a multibyte string: its 16-bit code and its length in bytes (1 or 2).
struct CharCode {
    uint16_t code;
    uint8_t length;
};

// Reads the character at s (s[0] must not be NUL). A lead byte followed by a non-NUL byte is one
// two-byte code (lead << 8 | trail); a lead byte right before the NUL is a one-byte code. Inline:
// every walk over a string calls it once a character.
inline CharCode ReadChar(const CodePage& cp, const char* s) {
    const auto lead = static_cast<uint8_t>(s[0]);
    if (cp.IsLeadByte(lead) && s[1] != '\0') {
        const auto trail = static_cast<uint8_t>(s[1]);
        return CharCode{static_cast<uint16_t>(lead << 8 | trail), 2};
    }
    return CharCode{lead, 1};
}

// _mbscmp: compares by character codes; negative, zero or positive.
int MbsCompare(const CodePage& cp, const char* a, const char* b);

// Splits s at every run of the delimiter bytes, as repeated _mbstok_s calls do: no empty pieces,
// and a trail byte of a two-byte character is never taken for a delimiter.
std::vector<std::string> MbsTokenize(const CodePage& cp, const char* s, const char* delimiters);

// UTF-16 text in the text code page, character by character (surrogate pairs whole); a
// character the page cannot represent, a lone surrogate among them, is dropped.
std::string FromUnicodeText(const CodePage& cp, const std::u16string& text);

// The two halves of a UTF-16 surrogate pair.
inline bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
inline bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace tavro
