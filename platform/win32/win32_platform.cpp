#include "platform/win32/win32_platform.h"

#include <windows.h>

#include "platform/win32/win32_clipboard.h"
#include "platform/win32/win32_fonts.h"
#include "platform/win32/win32_graphics.h"
#include "platform/win32/win32_ime.h"
#include "platform/win32/win32_window.h"
// windows.h first: mmsystem.h needs its types.
#include <mmsystem.h>

namespace tavro {
namespace win32 {

bool Win32CodePage::IsLeadByte(uint8_t byte) const {
    return IsDBCSLeadByte(byte) != FALSE;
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
