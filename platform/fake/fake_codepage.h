// A code page stand-in that models a system whose ANSI code page is 932 (the default) or 1252,
// and a text code page chosen among a few real ones. The conversions know ASCII, the characters
// of the small tables in the source and nothing else, which is enough to tell a converted
// character from a dropped one.
#pragma once

#include <cstdint>
#include <string>

#include "platform/codepage.h"

namespace tavro::fake {

constexpr uint32_t kShiftJis = 932;
constexpr uint32_t kWesternEuropean = 1252;

class FakeCodePage : public CodePage {
  public:
    FakeCodePage() { LearnLeadBytes(); }
    // Knows 932, 1252 and UTF-8 (and 936, 949 and 950 for their lead bytes only); refuses the
    // others, UTF-7 among them.
    bool Select(uint32_t page) override;
    uint32_t Selected() const override { return selected_; }
    bool DiffersFromSystem() const override {
        return selected_ != kSystemCodePage && (selected_ != systemPage_ || Utf8());
    }
    bool ToUnicode(const char* bytes, size_t length, std::u16string* out) const override;
    bool FromUnicode(const char16_t* units, size_t count, std::string* out) const override;

    // The system's ANSI code page (932 at first); a test may make it 1252.
    void SetSystemPage(uint32_t page) {
        systemPage_ = page;
        LearnLeadBytes();
    }

  protected:
    // Code page 932's lead bytes are 0x81-0x9F and 0xE0-0xFC; 1252 has none.
    bool PageLeadByte(uint8_t byte) const override;

  private:
    uint32_t Effective() const { return selected_ == kSystemCodePage ? systemPage_ : selected_; }
    uint32_t systemPage_ = kShiftJis;
    uint32_t selected_ = kSystemCodePage;
};

}  // namespace tavro::fake
