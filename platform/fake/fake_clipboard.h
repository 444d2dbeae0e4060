// An in-memory CF_TEXT clipboard with the system's open/close discipline: every operation but
// Open needs it open, and any step can be made to fail.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/clipboard.h"

namespace tavro::fake {

class FakeClipboard : public Clipboard {
  public:
    bool Open() override;
    void Close() override;
    bool Empty() override;
    bool SetText(const char* bytes, size_t length) override;
    bool GetText(std::string* out) override;
    // CF_UNICODETEXT, kept beside CF_TEXT in unicodeBlock (the fake makes neither from the
    // other).
    bool SetUnicodeText(const char16_t* units, size_t length) override;
    bool GetUnicodeText(std::u16string* out) override;

    // The CF_TEXT block as the system holds it: what SetText put there with its NUL, or bytes a
    // test (another program) left, which need not end in one. Empty when there is none.
    std::optional<std::string> block;
    std::optional<std::u16string> unicodeBlock;
    bool isOpen = false;

    // Failures on demand.
    bool openFails = false;
    bool emptyFails = false;
    bool setFails = false;
    bool getFails = false;

    // "Open", "Empty", "SetText(3)", "GetText", "SetUnicodeText(3)", "GetUnicodeText", "Close"
    std::vector<std::string> calls;
};

}  // namespace tavro::fake
