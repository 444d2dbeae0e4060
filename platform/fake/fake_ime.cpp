/*
 * Keeps the last composition form per window and hands out a preset finished string; both requests
 * are logged before the context check, so refused ones appear in the log too.
 */
#include "platform/fake/fake_ime.h"

#include "platform/fake/record.h"

namespace tavro::fake {

bool FakeIme::SetCompositionWindow(WindowHandle window, const CompositionForm& form) {
    Record(calls, [&] {
        return std::string("SetCompositionWindow(") + (form.style == kCfsPoint ? "POINT" : "?") +
               "," + std::to_string(form.currentPos.x) + "," + std::to_string(form.currentPos.y) +
               ")";
    });
    if (withoutContext.count(window))
        return false;
    compositionWindows[window] = form;
    return true;
}

bool FakeIme::ResultString(WindowHandle window, std::u16string* out) {
    Record(calls, [&] { return std::string("ResultString"); });
    // An empty result counts as a failure and leaves out untouched. Success does not clear it, so
    // a second request gets the same string.
    if (withoutContext.count(window) || result.empty())
        return false;
    *out = result;
    return true;
}

const CompositionForm* FakeIme::CompositionWindowOf(WindowHandle window) const {
    const auto it = compositionWindows.find(window);
    return it == compositionWindows.end() ? nullptr : &it->second;
}

}  // namespace tavro::fake
