// The system's ANSI code page, as far as the string walks need it.
#pragma once

#include <cstdint>

namespace tavro {

class CodePage {
  public:
    virtual ~CodePage() = default;
    // IsDBCSLeadByte: true when the byte starts a two-byte character.
    virtual bool IsLeadByte(uint8_t byte) const = 0;
};

}  // namespace tavro
