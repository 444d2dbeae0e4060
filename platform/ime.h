// The input method's composition window (IMM32).
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

namespace tavro {

constexpr uint32_t kCfsPoint = 2;  // CFS_POINT

// COMPOSITIONFORM.
struct CompositionForm {
    uint32_t style;
    Point currentPos;
    Rect area;
};

class Ime {
  public:
    virtual ~Ime() = default;
    // ImmGetContext, ImmSetCompositionWindow, ImmReleaseContext. False when the window has no
    // input context (no IME), in which case nothing was set.
    virtual bool SetCompositionWindow(WindowHandle window, const CompositionForm& form) = 0;
    // ImmGetCompositionStringW(GCS_RESULTSTR): the text the input method has just finished, as
    // UTF-16; false when the window has no input context or there is none.
    virtual bool ResultString(WindowHandle window, std::u16string* out) = 0;
};

}  // namespace tavro
