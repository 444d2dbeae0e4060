// USER32's clipboard and KERNEL32's global memory behind the clipboard port: plain CF_TEXT bytes
// or CF_UNICODETEXT units, copied as stored, pasted up to the NUL or the end of the block,
// whichever comes first.
#pragma once

#include "platform/clipboard.h"

namespace tavro::win32 {

class Win32Clipboard : public Clipboard {
  public:
    bool Open() override;
    void Close() override;
    bool Empty() override;
    bool SetText(const char* bytes, size_t length) override;
    bool GetText(std::string* out) override;
    bool SetUnicodeText(const char16_t* units, size_t length) override;
    bool GetUnicodeText(std::u16string* out) override;
};

}  // namespace tavro::win32
