/*
 * Scales the caret's logical position to client pixels and hands it to the input method after each
 * base placement, and builds edit boxes that do so.
 */
#include "edit/ime_edit.h"

#include <memory>

#include "controls/manager.h"
#include "draw/context.h"
#include "platform/rect.h"
#include "text/glyph_walk.h"

namespace tavro {

namespace {

// A logical coordinate in client pixels of a client extent `client` for a logical extent
// `logical`; unscaled when either is 0.
int32_t ToClient(int32_t v, int32_t client, int32_t logical) {
    if (client <= 0 || logical <= 0)
        return v;
    // Multiplying first, in 64 bits, avoids overflow and rounds only once: v 101, client 960,
    // logical 640 gives 96960 / 640 = 151.
    return Clamp32(int64_t{v} * client / logical);
}

}  // namespace

int32_t CTavroIMEAssistEditControl::SetCaret(int32_t position) {
    // Must run first: it clamps and scrolls, and the coordinates below are taken from the caret it
    // settles on.
    CTavroPlainEditControl::SetCaret(position);
    D2DRAW& context = *manager->owner;
    // If this stays all zeros, ToClient passes the logical coordinates through unscaled.
    Rect client{0, 0, 0, 0};
    context.platform().windows->GetClientRect(context.window(), &client);
    CompositionForm form{};
    form.style = kCfsPoint;
    form.currentPos = Point{ToClient(CaretX(), client.right, context.logicalWidth()),
                            ToClient(CaretTop(), client.bottom, context.logicalHeight())};
    return context.platform().ime->SetCompositionWindow(context.window(), form) ? 1 : 0;
}

CTavroIMEAssistEditControl* CreateEditControl(TavroControlManager& manager, int32_t id, int32_t x,
                                              int32_t y, int32_t width, int32_t height,
                                              int32_t visible) {
    // Owned here until the final move, so an exception in a setter frees the box.
    auto edit = std::make_unique<CTavroIMEAssistEditControl>(&manager);
    edit->id = id;
    edit->SetPosition(x, y);
    edit->SetSize(width, height);
    edit->SetVisible(visible);
    return manager.AddControl(std::move(edit));
}

}  // namespace tavro
