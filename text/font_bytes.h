// The fields of TrueType and OpenType tables: big-endian, read byte by byte so that no alignment
// or host byte order matters.
#pragma once

#include <cstdint>

namespace tavro {

inline uint16_t ReadBe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

inline uint32_t ReadBe32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

}  // namespace tavro
