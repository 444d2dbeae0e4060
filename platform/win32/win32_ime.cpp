/*
 * Places a window's composition window and reads the text its input method has committed. Both
 * methods borrow the window's input context, return false if it has none, and release it before
 * they return.
 */
#include "platform/win32/win32_ime.h"

#include <windows.h>
// windows.h first: imm.h needs its types.
#include <imm.h>

namespace tavro::win32 {

bool Win32Ime::SetCompositionWindow(WindowHandle window, const CompositionForm& form) {
    HWND hwnd = static_cast<HWND>(window);
    HIMC context = ImmGetContext(hwnd);
    if (!context)
        return false;
    COMPOSITIONFORM cf{};
    cf.dwStyle = form.style;
    cf.ptCurrentPos.x = form.currentPos.x;
    cf.ptCurrentPos.y = form.currentPos.y;
    cf.rcArea.left = form.area.left;
    cf.rcArea.top = form.area.top;
    cf.rcArea.right = form.area.right;
    cf.rcArea.bottom = form.area.bottom;
    ImmSetCompositionWindow(context, &cf);
    ImmReleaseContext(hwnd, context);
    return true;
}

bool Win32Ime::ResultString(WindowHandle window, std::u16string* out) {
    HWND hwnd = static_cast<HWND>(window);
    HIMC context = ImmGetContext(hwnd);
    if (!context)
        return false;
    const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
    bool got = false;
    if (bytes > 0) {
        // IMM32 counts in bytes, not characters: 6 bytes make 3 UTF-16 units.
        std::u16string units(static_cast<size_t>(bytes) / sizeof(char16_t), u'\0');
        const LONG read =
            ImmGetCompositionStringW(context, GCS_RESULTSTR, &units[0], static_cast<DWORD>(bytes));
        if (read > 0) {
            // The second call's count sets the final length. out is replaced only here, so it
            // stays untouched whenever the result is false.
            units.resize(static_cast<size_t>(read) / sizeof(char16_t));
            *out = std::move(units);
            got = true;
        }
    }
    ImmReleaseContext(hwnd, context);
    return got;
}

}  // namespace tavro::win32
