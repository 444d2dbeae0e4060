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

bool Win32Clipboard::SetText(const char* bytes, size_t length) {
    if (!bytes && length != 0)
        return false;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, length + 1);
    if (!block)
        return false;
    auto* p = static_cast<char*>(GlobalLock(block));
    if (!p) {
        GlobalFree(block);
        return false;
    }
    std::memset(p, 0, length + 1);
    if (length != 0)
        std::memcpy(p, bytes, length);
    GlobalUnlock(block);
    // Once handed over, the block is the system's; only a refused one is ours to free.
    if (!SetClipboardData(CF_TEXT, block)) {
        GlobalFree(block);
        return false;
    }
    return true;
}

bool Win32Clipboard::GetText(std::string* out) {
    if (!out)
        return false;
    HANDLE block = GetClipboardData(CF_TEXT);
    if (!block)
        return false;
    const auto* p = static_cast<const char*>(GlobalLock(block));
    if (!p)
        return false;
    // Another program may have left the block without its NUL: never read past its size.
    const size_t size = GlobalSize(block);
    const void* nul = std::memchr(p, '\0', size);
    const size_t n = nul ? static_cast<size_t>(static_cast<const char*>(nul) - p) : size;
    try {
        out->assign(p, n);
    } catch (...) {
        GlobalUnlock(block);
        throw;
    }
    GlobalUnlock(block);
    return true;
}

}  // namespace tavro::win32
