// The real adapters: thin wrappers over the Win32, GDI, IMM32, WINMM and Direct3D 9 calls.
#pragma once

#include "platform/platform.h"

namespace tavro::win32 {

class Win32CodePage : public CodePage {
  public:
    bool IsLeadByte(uint8_t byte) const override;
};

class Win32DebugOutput : public DebugOutput {
  public:
    void Write(const char* text) override;
};

class Win32Clock : public Clock {
  public:
    uint32_t Milliseconds() override;
};

}  // namespace tavro::win32
