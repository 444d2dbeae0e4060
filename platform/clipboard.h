// The text clipboard (CF_TEXT, and CF_UNICODETEXT for a text code page the system does not use).
// Opening and closing stay separate so the edit control can keep the exact order of its copy and
// paste steps; allocation and locking of the global block are the adapter's business.
#pragma once

#include <cstddef>
#include <string>

namespace tavro {

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual bool Open() = 0;  // OpenClipboard(NULL)
    virtual void Close() = 0;
    virtual bool Empty() = 0;
    // Puts `length` bytes (a NUL is appended) as CF_TEXT; false when the block could not be made
    // or handed over (the adapter frees what it allocated).
    virtual bool SetText(const char* bytes, size_t length) = 0;
    // Reads the CF_TEXT data up to its NUL; false when there is none or it cannot be locked.
    virtual bool GetText(std::string* out) = 0;
    // The same with UTF-16 units as CF_UNICODETEXT.
    virtual bool SetUnicodeText(const char16_t* units, size_t length) = 0;
    virtual bool GetUnicodeText(std::u16string* out) = 0;
};

}  // namespace tavro
