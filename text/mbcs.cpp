/*
 * Compares, splits and converts multibyte text without cutting a character in two. Splitting, and
 * comparing in a double-byte page, step by ReadChar's lengths, while the conversion steps over
 * UTF-16 units and passes the code page one character a time.
 */
#include "text/mbcs.h"

#include <cstring>

namespace tavro {

int MbsCompare(const CodePage& cp, const char* a, const char* b) {
    if (cp.Utf8()) {
        const int order = std::strcmp(a, b);
        // strcmp promises only a sign, so the result is brought to the -1, 0 or 1 the other path
        // returns.
        return order == 0 ? 0 : (order < 0 ? -1 : 1);
    }
    while (*a != '\0' && *b != '\0') {
        const CharCode ca = ReadChar(cp, a);
        const CharCode cb = ReadChar(cp, b);
        if (ca.code != cb.code)
            return ca.code < cb.code ? -1 : 1;
        a += ca.length;
        b += cb.length;
    }
    // At least one string has ended here, and its NUL sorts below any other byte: "ab" against
    // "abc" compares 0 with 'c' and gives -1.
    const auto ea = static_cast<uint8_t>(*a);
    const auto eb = static_cast<uint8_t>(*b);
    return ea == eb ? 0 : (ea < eb ? -1 : 1);
}

std::vector<std::string> MbsTokenize(const CodePage& cp, const char* s, const char* delimiters) {
    std::vector<std::string> pieces;
    std::string current;
    for (const char* p = s; *p != '\0';) {
        const CharCode c = ReadChar(cp, p);
        // The length test keeps a two-byte character whose lead byte equals a delimiter byte in
        // the piece. strchr would also match a NUL, but the loop has already ruled that out.
        const bool delimiter = c.length == 1 && std::strchr(delimiters, *p) != nullptr;
        if (delimiter) {
            if (!current.empty())
                pieces.push_back(std::move(current));
            // A moved-from string has no promised content, so it is emptied before the next piece.
            current.clear();
        } else {
            current.append(p, c.length);
        }
        p += c.length;
    }
    if (!current.empty())
        pieces.push_back(std::move(current));
    return pieces;
}

std::string FromUnicodeText(const CodePage& cp, const std::u16string& text) {
    std::string bytes;
    for (size_t i = 0; i < text.size();) {
        const size_t count =
            IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
        cp.FromUnicode(&text[i], count, &bytes);  // nothing appended when it cannot
        i += count;
    }
    return bytes;
}

}  // namespace tavro
