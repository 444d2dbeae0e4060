#include "platform/win32/win32_platform.h"

#include <windows.h>

#include <climits>

#include "platform/utf8.h"
#include "platform/win32/win32_clipboard.h"
#include "platform/win32/win32_fonts.h"
#include "platform/win32/win32_graphics.h"
#include "platform/win32/win32_ime.h"
#include "platform/win32/win32_window.h"
// windows.h first: mmsystem.h needs its types.
#include <mmsystem.h>

namespace tavro {
namespace win32 {

namespace {
// The most bytes a character of any page the library walks may take.
constexpr UINT kMaxCharBytes = 2;
// Room for the bytes of one character, with some to spare.
constexpr int kCharBuffer = 8;
}  // namespace

bool Win32CodePage::PageLeadByte(uint8_t byte) const {
    if (Utf8())
        return false;
    if (selected_ == kSystemCodePage)
        return IsDBCSLeadByte(byte) != FALSE;
    return IsDBCSLeadByteEx(selected_, byte) != FALSE;
}

bool Win32CodePage::Select(uint32_t page) {
    if (page == kUtf8CodePage) {
        // Even on a system whose ANSI page is UTF-8: the ANSI window messages would bring a
        // character a byte at a time, and the hook reads Unicode whole.
        selected_ = page;
        differs_ = true;
        SetUtf8(true);
        LearnLeadBytes();
        return true;
    }
    if (page != kSystemCodePage) {
        // UTF-8, UTF-7 and the escape-sequence pages fail here: their characters take more.
        CPINFO info{};
        if (!GetCPInfo(page, &info) || info.MaxCharSize < 1 || info.MaxCharSize > kMaxCharBytes)
            return false;
    }
    selected_ = page;
    differs_ = page != kSystemCodePage && page != GetACP();
    SetUtf8(false);
    LearnLeadBytes();
    return true;
}

bool Win32CodePage::ToUnicode(const char* bytes, size_t length, std::u16string* out) const {
    // The core's reading, so each malformed run is one U+FFFD as it is drawn.
    if (Utf8())
        return Utf8ToUtf16(bytes, length, out);
    if (length == 0 || length > static_cast<size_t>(INT_MAX))
        return false;
    const int n = static_cast<int>(length);
    const int units = MultiByteToWideChar(selected_, 0, bytes, n, nullptr, 0);
    if (units <= 0)
        return false;
    const size_t before = out->size();
    out->resize(before + static_cast<size_t>(units));
    auto* to = reinterpret_cast<wchar_t*>(&(*out)[before]);
    const int written = MultiByteToWideChar(selected_, 0, bytes, n, to, units);
    out->resize(before + static_cast<size_t>(written > 0 ? written : 0));
    return written > 0;
}

bool Win32CodePage::FromUnicode(const char16_t* units, size_t count, std::string* out) const {
    if (Utf8())
        return Utf16CharToUtf8(units, count, out);
    if (count < 1 || count > 2)
        return false;
    char bytes[kCharBuffer];
    BOOL usedDefault = FALSE;
    // No best fit: a character the page lacks is reported, not swapped for a look-alike or '?'.
    const int n = WideCharToMultiByte(
        selected_, WC_NO_BEST_FIT_CHARS, reinterpret_cast<const wchar_t*>(units),
        static_cast<int>(count), bytes, kCharBuffer, nullptr, &usedDefault);
    if (n <= 0 || usedDefault)
        return false;
    out->append(bytes, static_cast<size_t>(n));
    return true;
}

void Win32DebugOutput::Write(const char* text) {
    OutputDebugStringA(text ? text : "");
}

uint32_t Win32Clock::Milliseconds() {
    return timeGetTime();
}

}  // namespace win32

Platform& DefaultPlatform() {
    static win32::Win32Graphics graphics;
    static win32::Win32WindowSystem windows;
    static win32::Win32FontSystem fonts;
    static win32::Win32CodePage codePage;
    static win32::Win32DebugOutput debug;
    static win32::Win32Clock clock;
    static win32::Win32Clipboard clipboard;
    static win32::Win32Ime ime;
    static Platform platform = [] {
        Platform p{};
        p.graphics = &graphics;
        p.windows = &windows;
        p.fonts = &fonts;
        p.codePage = &codePage;
        p.debug = &debug;
        p.clock = &clock;
        p.clipboard = &clipboard;
        p.ime = &ime;
        return p;
    }();
    return platform;
}

}  // namespace tavro
