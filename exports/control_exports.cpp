// The control exports: the manager (and with it the window hook) comes into being on the first
// of them. Without a context each writes the null-context message and returns 0. Each control's
// creation sits beside the control; the manager only routes.
#include "controls/buttons.h"
#include "controls/manager.h"
#include "edit/ime_edit.h"
#include "exports/boundary.h"
#include "exports/context_access.h"
#include "include/tavro.h"
#include "lists/editable_combo.h"
#include "lists/static_combo.h"

using tavro::Guarded;

namespace {

// The manager of the current context, or null (no context, reported; or it could not be made).
tavro::TavroControlManager* Manager() {
    // Asks for a context but not for a device, so a context whose set-up failed still gets as far
    // as ControlManagerOf.
    tavro::D2DRAW* context = tavro::ContextOrReport();
    return context ? tavro::ControlManagerOf(*context) : nullptr;
}

}  // namespace

extern "C" {

void* TAVRO_API DxControlCreateButton(int id, int x, int y, int width, int height, int visible,
                                      const char* caption) {
    // The result type is spelled out because a bare nullptr would make Guarded deduce nullptr_t,
    // and because the lambda's two returns need void* as their common type.
    return Guarded<void*>(nullptr, [&]() -> void* {
        tavro::TavroControlManager* manager = Manager();
        if (!manager)
            return nullptr;
        return tavro::CreateTextButton(*manager, id, x, y, width, height, visible, caption);
    });
}

void* TAVRO_API DxControlCreateEdit(int id, int x, int y, int width, int height, int visible) {
    return Guarded<void*>(nullptr, [&]() -> void* {
        tavro::TavroControlManager* manager = Manager();
        if (!manager)
            return nullptr;
        return tavro::CreateEditControl(*manager, id, x, y, width, height, visible);
    });
}

void* TAVRO_API DxControlCreateStaticCombox(int id, int x, int y, int width, int height,
                                            int visible, const char* items) {
    return Guarded<void*>(nullptr, [&]() -> void* {
        tavro::TavroControlManager* manager = Manager();
        if (!manager)
            return nullptr;
        return tavro::CreateStaticCombox(*manager, id, x, y, width, height, visible, items);
    });
}

void* TAVRO_API DxControlCreateEditCombox(int id, int x, int y, int width, int height, int visible,
                                          const char* items) {
    return Guarded<void*>(nullptr, [&]() -> void* {
        tavro::TavroControlManager* manager = Manager();
        if (!manager)
            return nullptr;
        return tavro::CreateEditableCombox(*manager, id, x, y, width, height, visible, items);
    });
}

int TAVRO_API DxControlSendHandle(int id, int code, intptr_t value) {
    // An exception gives TAVRO_SEND_FAILED, while a missing manager gives a plain 0, so the two
    // failures reach the host as different values.
    return Guarded(TAVRO_SEND_FAILED, [&] {
        tavro::TavroControlManager* manager = Manager();
        return manager ? manager->SendHandle(id, code, value) : 0;
    });
}

int TAVRO_API DxControlGetActiveID(void) {
    // The host gets 0 both when there is no manager and when an exception was caught, the same
    // value in either case.
    return Guarded(0, [] {
        tavro::TavroControlManager* manager = Manager();
        return manager ? manager->ActiveID() : 0;
    });
}

int TAVRO_API DxControlSetActiveID(int id) {
    return Guarded(0, [&] {
        tavro::TavroControlManager* manager = Manager();
        return manager ? manager->SetActiveID(id) : 0;
    });
}

// ---- keyboard and gamepad navigation ----------------------------------------------------------

int TAVRO_API DxControlSetOptions(int flags) {
    return Guarded(TAVRO_E_FAIL, [&] {
        tavro::TavroControlManager* manager = Manager();
        // The -1 stands in for a missing manager. The next line turns it, like any negative answer
        // from SetOptions, into TAVRO_E_FAIL, so here a missing context does not read as 0. A
        // previous value of 0 comes back unchanged and counts as success.
        const int previous = manager ? manager->SetOptions(flags) : -1;
        return previous < 0 ? TAVRO_E_FAIL : previous;
    });
}

int TAVRO_API DxControlNavigate(int action) {
    return Guarded(TAVRO_E_FAIL, [&] {
        tavro::TavroControlManager* manager = Manager();
        // The order matters: Navigate is called only once the manager is known to exist. A missing
        // manager and a refused action look alike to the host.
        if (!manager || !manager->Navigate(action))
            return TAVRO_E_FAIL;
        // Read after Navigate has succeeded, so the host gets the ID that is active once the
        // action is done, not the one it started from.
        return manager->ActiveID();
    });
}

}  // extern "C"
