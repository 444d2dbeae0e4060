// An input method per window: every window has an input context unless a test takes it away,
// and the last composition window set for each window is kept.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ime.h"

namespace tavro::fake {

class FakeIme : public Ime {
  public:
    bool SetCompositionWindow(WindowHandle window, const CompositionForm& form) override;
    // The result a test left in `result`, for a window with an input context.
    bool ResultString(WindowHandle window, std::u16string* out) override;

    // The composition window last set for window, or null when none was.
    const CompositionForm* CompositionWindowOf(WindowHandle window) const;

    std::set<WindowHandle> withoutContext;  // windows that have no input context
    std::u16string result;                  // the finished composition, empty for none
    std::map<WindowHandle, CompositionForm> compositionWindows;
    std::vector<std::string> calls;  // "SetCompositionWindow(POINT,10,20)"
};

}  // namespace tavro::fake
