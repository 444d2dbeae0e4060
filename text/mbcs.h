// Multibyte string walks (an ANSI code page or UTF-8), written once on top of the code-page port
// so every caller keeps characters whole in the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/utf8.h"

namespace tavro {

// One character of a multibyte string: its code and its length in bytes. In a double-byte page
// the code is the page's (lead << 8 | trail for two bytes) and the length 1 or 2; in UTF-8 it is
// the Unicode value (U+FFFD for a malformed run) and the length 1 to 4, or a malformed run's.
struct CharCode {
    uint32_t code;
    uint32_t length;
};

// Reads the character at s (s[0] must not be NUL). A lead byte followed by a non-NUL byte is one
// two-byte code (lead << 8 | trail); a lead byte right before the NUL is a one-byte code. In
// UTF-8, a well-formed sequence is one character and each maximal malformed run another; neither
// reads past the NUL. Inline: every walk over a string calls it once a character.
inline CharCode ReadChar(const CodePage& cp, const char* s) {
    const auto lead = static_cast<uint8_t>(s[0]);
    // No page has a lead byte below 0x80: ASCII costs no call.
    if (lead < 0x80)
        return CharCode{lead, 1};
    if (cp.Utf8()) {
        const Utf8Char c = ReadUtf8(s, SIZE_MAX);
        return CharCode{c.value, c.length};
    }
    if (cp.IsLeadByte(lead) && s[1] != '\0') {
        const auto trail = static_cast<uint8_t>(s[1]);
        return CharCode{static_cast<uint16_t>(lead << 8 | trail), 2};
    }
    return CharCode{lead, 1};
}

// _mbscmp: compares by character codes; negative, zero or positive. In UTF-8 byte by byte, which
// orders well-formed text by Unicode value and tells malformed runs apart.
int MbsCompare(const CodePage& cp, const char* a, const char* b);

// Splits s at every run of the delimiter bytes, as repeated _mbstok_s calls do: no empty pieces,
// and a trail byte of a two-byte character is never taken for a delimiter.
std::vector<std::string> MbsTokenize(const CodePage& cp, const char* s, const char* delimiters);

// UTF-16 text in the text code page, character by character (surrogate pairs whole); a
// character the page cannot represent, a lone surrogate among them, is dropped.
std::string FromUnicodeText(const CodePage& cp, const std::u16string& text);

}  // namespace tavro
