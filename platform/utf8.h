// UTF-8 by its well-formedness rules, shared by the character walk and the code-page adapters so
// every layer reads the same bytes as the same characters. A well-formed sequence is one to four
// bytes; any other byte starts a malformed run, which lasts until the next well-formed sequence
// (or the end) and counts as one character, U+FFFD.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavro {

constexpr uint32_t kUtf8CodePage = 65001;
constexpr uint32_t kReplacementCharacter = 0xFFFD;

// One character of UTF-8: its Unicode value (U+FFFD for a malformed run) and its bytes.
struct Utf8Char {
    uint32_t value;
    uint32_t length;
};

// The two halves of a UTF-16 surrogate pair, and the value past U+FFFF a pair stands for.
inline bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
inline bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
inline uint32_t SurrogatePairValue(char16_t high, char16_t low) {
    return 0x10000 + ((uint32_t{high} - 0xD800) << 10) + (uint32_t{low} - 0xDC00);
}

// The length of the well-formed sequence at s (its value in *value), 0 when none starts there.
// Reads at most `available` bytes and never past a NUL (a NUL is never a continuation byte), so a
// NUL-terminated string may pass SIZE_MAX.
inline uint32_t DecodeUtf8(const char* s, size_t available, uint32_t* value) {
    const auto b0 = static_cast<uint8_t>(s[0]);
    if (b0 < 0x80) {
        *value = b0;
        return 1;
    }
    // The second byte's range depends on the first: that rules out overlong forms, surrogates
    // (ED A0-BF) and values past U+10FFFF (F4 90-BF, F5-FF).
    uint8_t low = 0x80, high = 0xBF;
    uint32_t length;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0)
            low = 0xA0;
        else if (b0 == 0xED)
            high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0)
            low = 0x90;
        else if (b0 == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (available < length)
        return 0;
    const auto b1 = static_cast<uint8_t>(s[1]);
    if (b1 < low || b1 > high)
        return 0;
    uint32_t v = (b0 & (0xFFu >> (length + 1))) << 6 | (b1 & 0x3Fu);
    for (uint32_t i = 2; i < length; ++i) {
        const auto b = static_cast<uint8_t>(s[i]);
        if (b < 0x80 || b > 0xBF)
            return 0;
        v = v << 6 | (b & 0x3Fu);
    }
    *value = v;
    return length;
}

// The bytes of the sequence a lead byte starts (2 to 4), 1 for ASCII and for a byte that starts
// none (a continuation byte, C0, C1, F5-FF).
inline uint32_t Utf8SequenceLength(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

// Whether the byte continues a sequence (10xxxxxx).
inline bool IsUtf8Continuation(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// The character at s (available > 0): a well-formed sequence, or the malformed run starting
// there. A NUL ends a run, so a NUL-terminated string may pass SIZE_MAX.
Utf8Char ReadUtf8Malformed(const char* s, size_t available);
inline Utf8Char ReadUtf8(const char* s, size_t available) {
    uint32_t value = 0;
    const uint32_t length = DecodeUtf8(s, available, &value);
    if (length > 0)
        return Utf8Char{value, length};
    return ReadUtf8Malformed(s, available);
}

// Appends the UTF-16 of length bytes of UTF-8 (each malformed run one U+FFFD); false when
// nothing came out.
bool Utf8ToUtf16(const char* bytes, size_t length, std::u16string* out);
// Appends the UTF-8 of one character given as one UTF-16 unit or a surrogate pair (count 1 or
// 2); false, with nothing appended, for a lone surrogate or a count of another size.
bool Utf16CharToUtf8(const char16_t* units, size_t count, std::string* out);
// Appends the UTF-8 of a Unicode value (at most U+10FFFF, no surrogate); false otherwise.
bool AppendUtf8(uint32_t value, std::string* out);

}  // namespace tavro
