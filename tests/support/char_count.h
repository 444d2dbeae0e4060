// How many characters a string holds by the library's character rule (ReadChar), so a lone final
// lead byte counts as one: what the tests and fuzzers check the walks' results against.
#pragma once

#include <cstddef>

#include "text/mbcs.h"

namespace tavro::test {

inline size_t CharCount(const CodePage& cp, const char* s) {
    size_t n = 0;
    for (const char* p = s; *p != '\0'; p += ReadChar(cp, p).length)
        ++n;
    return n;
}

}  // namespace tavro::test
