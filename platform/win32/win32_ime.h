// IMM32 behind the input-method port: the composition window of a window's input context.
#pragma once

#include "platform/ime.h"

namespace tavro::win32 {

class Win32Ime : public Ime {
  public:
    bool SetCompositionWindow(WindowHandle window, const CompositionForm& form) override;
    bool ResultString(WindowHandle window, std::u16string* out) override;
};

}  // namespace tavro::win32
