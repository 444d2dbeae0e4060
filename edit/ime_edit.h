// The edit box DxControlCreateEdit makes: the plain edit box whose every caret placement also
// moves the input method's composition window to the caret, so text being composed (Japanese
// input) shows where it will be inserted although the box is no window of its own. The
// composition itself passes to the host window; its result arrives as WM_CHAR messages.
#pragma once

#include <cstdint>

#include "edit/edit_control.h"

namespace tavro {

class CTavroIMEAssistEditControl : public CTavroPlainEditControl {
  public:
    using CTavroPlainEditControl::CTavroPlainEditControl;

    // The base's placement, then the composition window at the caret's top-left corner in
    // client pixels. 0 when the window has no input context (nothing else changes), else 1.
    int32_t SetCaret(int32_t position) override;
};

// DxControlCreateEdit: an edit box placed, sized and shown as asked, its text empty, appended to
// the manager's controls. Out of memory propagates and leaves nothing behind.
CTavroIMEAssistEditControl* CreateEditControl(TavroControlManager& manager, int32_t id, int32_t x,
                                              int32_t y, int32_t width, int32_t height,
                                              int32_t visible);

}  // namespace tavro
