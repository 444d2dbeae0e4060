// The millisecond clock (timeGetTime): a 32-bit counter that wraps.
#pragma once

#include <cstdint>

namespace tavro {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual uint32_t Milliseconds() = 0;
};

}  // namespace tavro
