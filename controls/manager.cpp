#include "controls/manager.h"

#include <algorithm>
#include <new>

#include "draw/context.h"

namespace tavro {

namespace {

HookedWindow* hooked_windows = nullptr;

// The address of this constant is the manager's kind on the context's informed list.
constexpr char kControlManagerKind = 0;

bool IsKey(uint32_t message) {
    return message == kWmKeyDown || message == kWmKeyUp || message == kWmSysKeyDown ||
           message == kWmSysKeyUp;
}

bool IsMouse(uint32_t message) {
    return message >= kWmMouseFirst && message <= kWmMouseLast;
}

// Button-down and double-click messages: every mouse message but moves, the wheel and releases.
bool IsPress(uint32_t message) {
    return message != kWmMouseMove && message != kWmMouseWheel && message != kWmLButtonUp &&
           message != kWmRButtonUp && message != kWmMButtonUp && message != kWmXButtonUp;
}

// The low and high words of lParam, each sign-extended (positions left of or above the client
// area are negative).
Point PointOf(intptr_t lParam) {
    const auto bits = static_cast<uintptr_t>(lParam);
    return Point{static_cast<int16_t>(static_cast<uint16_t>(bits & 0xFFFFu)),
                 static_cast<int16_t>(static_cast<uint16_t>((bits >> 16) & 0xFFFFu))};
}

}  // namespace

HookedWindow* HookedWindowList() {
    return hooked_windows;
}

intptr_t TAVRO_CALLBACK ManagerWndProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                                       intptr_t lParam) {
    // Called by Windows: nothing may leave here as an exception.
    try {
        for (HookedWindow* h = hooked_windows; h; h = h->next) {
            if (h->window == window) {
                if (h->manager)
                    return h->manager->HandleMessage(message, wParam, lParam);
                break;
            }
        }
        return CurrentPlatform().windows->DefaultProc(window, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

TavroControlManager* ControlManagerOf(D2DRAW& context) {
    if (D2DRAWINFORMED* found = context.informed.Find(&kControlManagerKind))
        return static_cast<TavroControlManager*>(found);
    if (!context.window)
        return nullptr;
    auto* manager = new (std::nothrow) TavroControlManager(&context);  // links itself in
    if (manager && !manager->InstallHook()) {
        context.informed.Remove(manager);
        delete manager;
        return nullptr;
    }
    return manager;
}

TavroControlManager::TavroControlManager(D2DRAW* owner_)
    : D2DRAWINFORMED(owner_, &kControlManagerKind) {}

TavroControlManager::~TavroControlManager() {
    Detach();
}

void TavroControlManager::Detach() {
    Unhook();
    // A drag cut short by the teardown would otherwise keep the window's capture.
    active = nullptr;
    if (captured) {
        captured = nullptr;
        owner->platform().windows->ReleaseCapture();
    }
    DestroyAllControls();
}

void TavroControlManager::Unhook() {
    if (!hooked_)
        return;
    owner->platform().windows->SetWindowProc(hookedWindow_, prevWndProc);
    for (HookedWindow** link = &hooked_windows; *link; link = &(*link)->next) {
        if ((*link)->manager == this) {
            HookedWindow* record = *link;
            *link = record->next;
            delete record;
            break;
        }
    }
    hooked_ = false;
}

void TavroControlManager::DestroyAllControls() {
    while (!controls.empty()) {
        CTavroControl* front = controls.front();
        controls.erase(controls.begin());
        delete front;
    }
}

bool TavroControlManager::InstallHook() {
    if (hooked_)
        return true;
    WindowSystem* windows = owner->platform().windows;
    auto* record = new (std::nothrow) HookedWindow{owner->window, this, hooked_windows};
    if (!record)
        return false;
    hooked_windows = record;
    hookedWindow_ = owner->window;
    prevWndProc = windows->GetWindowProc(hookedWindow_);
    windows->SetWindowProc(hookedWindow_, &ManagerWndProc);
    lastFrameTime = owner->platform().clock->Milliseconds();
    hooked_ = true;
    return true;
}

intptr_t TavroControlManager::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    WindowSystem* windows = owner->platform().windows;
    if (IsKey(message)) {
        if (captured)
            return 0;  // a drag in progress swallows keys, from controls and host alike
        if (active && active->IsEnabled() && active->OnKey(message, wParam, lParam))
            return 0;
    } else if (IsMouse(message)) {
        Point p = PointOf(lParam);
        if (message == kWmMouseWheel)
            windows->ScreenToClient(hookedWindow_, &p);
        p = owner->ClientToLogical(p);
        if (captured) {
            captured->OnMouse(message, p.x, p.y, wParam, lParam);
            return 0;
        }
        if (active && active->OnMouse(message, p.x, p.y, wParam, lParam))
            return 0;
        CTavroControl* hit = ControlAt(p.x, p.y);
        if (hit && hit->IsEnabled() && hit != active) {
            if (hit->OnMouse(message, p.x, p.y, wParam, lParam))
                return 0;
        } else if (IsPress(message) && active) {
            ClearFocus();
        }
    }
    if (active && active->IsEnabled() && active->OnMessage(message, wParam, lParam))
        return 0;
    // Nothing of the manager is used after this call: the host may end the library in it.
    return windows->CallProc(prevWndProc, hookedWindow_, message, wParam, lParam);
}

CTavroControl* TavroControlManager::ControlAt(int32_t px, int32_t py) {
    for (CTavroControl* c : controls) {
        if (c->HitTest(px, py))
            return c;
    }
    return nullptr;
}

CTavroControl* TavroControlManager::FindControl(int32_t id) {
    for (CTavroControl* c : controls) {
        if (c->id == id)
            return c;
    }
    return nullptr;
}

void TavroControlManager::SetActiveControl(CTavroControl* control) {
    if (control == active)
        return;
    if (control && !control->CanFocus())
        return;
    if (active)
        active->OnFocusLost();
    if (control)
        control->OnFocusGained();
    active = control;
}

void TavroControlManager::SetCaptureControl(CTavroControl* control) {
    WindowSystem* windows = owner->platform().windows;
    if (captured)
        windows->ReleaseCapture();
    if (control)
        windows->SetCapture(hookedWindow_);
    captured = control;
}

void TavroControlManager::ControlGone(CTavroControl* control) {
    if (active == control)
        active = nullptr;
    if (captured == control) {
        captured = nullptr;
        owner->platform().windows->ReleaseCapture();
    }
}

void TavroControlManager::DrawControls() {
    Clock* clock = owner->platform().clock;
    const uint32_t now = clock->Milliseconds();
    // Unsigned 32-bit difference: right across a wrap of the millisecond counter too.
    const float elapsed = static_cast<float>(now - lastFrameTime) * 0.001f;
    lastFrameTime = clock->Milliseconds();
    // Depth only: the controls go over the host's picture, and no depth the host wrote hides one.
    if (owner->device)
        owner->device->Clear(0, nullptr, gfx::kClearZBuffer, 0, 1.0f, 0);
    owner->SetMode(1, 255);
    for (size_t i = 0; i < controls.size(); ++i)
        controls[i]->Draw(elapsed);
    owner->GExecute();
}

int32_t TavroControlManager::SendHandle(int32_t id, int32_t code, intptr_t value) {
    CTavroControl* control = FindControl(id);
    if (!control)
        return 3;
    if (code == kCmdDestroy) {
        if (control == active) {
            control->OnFocusLost();
            active = nullptr;
        }
        controls.erase(std::find(controls.begin(), controls.end(), control));
        delete control;  // gives the capture back if it (or a part of it) held it
        return 0;
    }
    return control->HandleCommand(code, value);
}

int32_t TavroControlManager::SetActiveID(int32_t id) {
    CTavroControl* control = FindControl(id);
    if (!control) {
        ClearFocus();
        return 0;
    }
    SetActiveControl(control);
    return 1;
}

}  // namespace tavro
