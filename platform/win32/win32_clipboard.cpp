#include "platform/win32/win32_clipboard.h"

#include <windows.h>

#include <cstring>

namespace tavro::win32 {

bool Win32Clipboard::Open() {
    return OpenClipboard(nullptr) != FALSE;
}

void Win32Clipboard::Close() {
    CloseClipboard();
}

bool Win32Clipboard::Empty() {
    return EmptyClipboard() != FALSE;
}

namespace {

// Puts length characters and a NUL in a new global block handed over as format.
template <class Char>
bool Put(UINT format, const Char* chars, size_t length) {
    if (!chars && length != 0)
        return false;
    const size_t bytes = (length + 1) * sizeof(Char);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!block)
        return false;
    auto* p = static_cast<Char*>(GlobalLock(block));
    if (!p) {
        GlobalFree(block);
        return false;
    }
    std::memset(p, 0, bytes);
    if (length != 0)
        std::memcpy(p, chars, length * sizeof(Char));
    GlobalUnlock(block);
    // Once handed over, the block is the system's; only a refused one is ours to free.
    if (!SetClipboardData(format, block)) {
        GlobalFree(block);
        return false;
    }
    return true;
}

// The format's characters up to the NUL, or to the end of the block.
template <class Char>
bool Take(UINT format, std::basic_string<Char>* out) {
    if (!out)
        return false;
    HANDLE block = GetClipboardData(format);
    if (!block)
        return false;
    const auto* p = static_cast<const Char*>(GlobalLock(block));
    if (!p)
        return false;
    // Another program may have left the block without its NUL: never read past its size.
    const size_t size = GlobalSize(block) / sizeof(Char);
    size_t n = 0;
    while (n < size && p[n] != Char{})
        ++n;
    try {
        out->assign(p, n);
    } catch (...) {
        GlobalUnlock(block);
        throw;
    }
    GlobalUnlock(block);
    return true;
}

}  // namespace

bool Win32Clipboard::SetText(const char* bytes, size_t length) {
    return Put(CF_TEXT, bytes, length);
}

bool Win32Clipboard::GetText(std::string* out) {
    return Take(CF_TEXT, out);
}

bool Win32Clipboard::SetUnicodeText(const char16_t* units, size_t length) {
    return Put(CF_UNICODETEXT, units, length);
}

bool Win32Clipboard::GetUnicodeText(std::u16string* out) {
    return Take(CF_UNICODETEXT, out);
}

}  // namespace tavro::win32
