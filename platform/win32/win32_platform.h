// The real adapters: thin wrappers over the Win32, GDI, IMM32, WINMM and Direct3D 9 calls.
#pragma once

#include "platform/platform.h"

namespace tavro::win32 {

// The system's ANSI code page, or the one chosen: lead bytes by IsDBCSLeadByte(Ex), conversions
// by MultiByteToWideChar and WideCharToMultiByte.
class Win32CodePage : public CodePage {
  public:
    Win32CodePage() { LearnLeadBytes(); }
    bool Select(uint32_t page) override;
    uint32_t Selected() const override { return selected_; }
    bool DiffersFromSystem() const override { return differs_; }
    bool ToUnicode(const char* bytes, size_t length, std::u16string* out) const override;
    bool FromUnicode(const char16_t* units, size_t count, std::string* out) const override;

  protected:
    bool PageLeadByte(uint8_t byte) const override;

  private:
    uint32_t selected_ = kSystemCodePage;
    bool differs_ = false;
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
