// A reference UTF-8 reader for the tests and fuzzers, written apart from the library's: it
// gathers a sequence by the lead byte's bit pattern and judges the value afterwards (overlong,
// surrogate, past U+10FFFF), where the library checks each byte's range as it goes. A malformed
// run lasts until the next offset where a well-formed sequence begins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavro::test {

struct RefChar {
    uint32_t value;
    size_t length;
    bool operator==(const RefChar& o) const { return value == o.value && length == o.length; }
};

// The length of the well-formed sequence at s[i..n), 0 when none starts there.
inline size_t RefSequence(const std::string& s, size_t i, uint32_t* value) {
    const auto b = static_cast<uint8_t>(s[i]);
    size_t length;
    uint32_t v;
    if (b >> 7 == 0) {
        *value = b;
        return 1;
    } else if (b >> 5 == 0x6) {
        length = 2, v = b & 0x1F;
    } else if (b >> 4 == 0xE) {
        length = 3, v = b & 0x0F;
    } else if (b >> 3 == 0x1E) {
        length = 4, v = b & 0x07;
    } else {
        return 0;
    }
    if (i + length > s.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto c = static_cast<uint8_t>(s[i + k]);
        if (c >> 6 != 0x2)
            return 0;
        v = v << 6 | (c & 0x3F);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (v < least[length] || (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF)
        return 0;
    *value = v;
    return length;
}

// Every character of s (up to its first NUL), malformed runs as U+FFFD.
inline std::vector<RefChar> RefDecode(const std::string& bytes) {
    const std::string s = bytes.substr(0, bytes.find('\0'));
    std::vector<RefChar> out;
    uint32_t v = 0;
    for (size_t i = 0; i < s.size();) {
        size_t n = RefSequence(s, i, &v);
        if (n > 0) {
            out.push_back(RefChar{v, n});
        } else {
            n = 1;
            while (i + n < s.size() && RefSequence(s, i + n, &v) == 0)
                ++n;
            out.push_back(RefChar{0xFFFD, n});
        }
        i += n;
    }
    return out;
}

}  // namespace tavro::test
