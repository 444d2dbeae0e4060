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

}  // namespace tavro::win32
