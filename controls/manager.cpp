#include "controls/manager.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "draw/context.h"
#include "text/mbcs.h"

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

namespace {

// The manager of window, else the system's default handling through defaultProc.
template <class DefaultProc>
intptr_t Dispatch(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                  DefaultProc defaultProc) {
    // Called by Windows: nothing may leave here as an exception.
    try {
        for (HookedWindow* h = hooked_windows; h; h = h->next) {
            if (h->window == window) {
                if (h->manager)
                    return h->manager->HandleMessage(message, wParam, lParam);
                break;
            }
        }
        return defaultProc(*CurrentPlatform().windows, window, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

}  // namespace

intptr_t TAVRO_CALLBACK ManagerWndProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                                       intptr_t lParam) {
    return Dispatch(window, message, wParam, lParam,
                    [](WindowSystem& w, WindowHandle h, uint32_t m, uintptr_t wp, intptr_t lp) {
                        return w.DefaultProc(h, m, wp, lp);
                    });
}

intptr_t TAVRO_CALLBACK ManagerWndProcW(WindowHandle window, uint32_t message, uintptr_t wParam,
                                        intptr_t lParam) {
    return Dispatch(window, message, wParam, lParam,
                    [](WindowSystem& w, WindowHandle h, uint32_t m, uintptr_t wp, intptr_t lp) {
                        return w.DefaultProcW(h, m, wp, lp);
                    });
}

TavroControlManager* ControlManagerOf(D2DRAW& context) {
    if (D2DRAWINFORMED* found = context.informed().Find(&kControlManagerKind))
        return static_cast<TavroControlManager*>(found);
    if (!context.window())
        return nullptr;
    auto* manager = new (std::nothrow) TavroControlManager(&context);  // links itself in
    if (manager && !manager->InstallHook()) {
        context.StopInforming(manager);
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
    WindowSystem* windows = owner->platform().windows;
    // Each procedure goes back with the call of its own kind, so the window is again what the
    // host made it.
    if (!unicodeHook_)
        windows->SetWindowProc(hookedWindow_, prevWndProc);
    else if (hostUnicode_)
        windows->SetWindowProcW(hookedWindow_, prevWndProc);
    else
        windows->SetWindowProc(hookedWindow_, hostAnsiProc_);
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
    auto* record = new (std::nothrow) HookedWindow{owner->window(), this, hooked_windows};
    if (!record)
        return false;
    hooked_windows = record;
    hookedWindow_ = owner->window();
    // Characters in a text code page the system does not use would reach an ANSI hook as '?':
    // the hook is then a Unicode procedure and converts them itself.
    unicodeHook_ = owner->platform().codePage->DiffersFromSystem();
    if (unicodeHook_) {
        hostUnicode_ = windows->IsUnicodeWindow(hookedWindow_);
        hostAnsiProc_ = hostUnicode_ ? nullptr : windows->GetWindowProc(hookedWindow_);
        prevWndProc = windows->GetWindowProcW(hookedWindow_);
        windows->SetWindowProcW(hookedWindow_, &ManagerWndProcW);
    } else {
        prevWndProc = windows->GetWindowProc(hookedWindow_);
        windows->SetWindowProc(hookedWindow_, &ManagerWndProc);
    }
    lastFrameTime = owner->platform().clock->Milliseconds();
    hooked_ = true;
    return true;
}

intptr_t TavroControlManager::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    WindowSystem* windows = owner->platform().windows;
    if (KeyboardOn() && !captured && TabKey(message, wParam))
        return 0;
    if (unicodeHook_) {
        if (message == kWmChar)
            return HandleUnicodeChar(wParam, lParam);
        if (message == kWmImeComposition || message == kWmImeChar)
            return HandleComposition(message, wParam, lParam);
    }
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
    return PassOn(message, wParam, lParam);
}

intptr_t TavroControlManager::PassOn(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    WindowSystem* windows = owner->platform().windows;
    // Nothing of the manager is used after this call: the host may end the library in it.
    if (unicodeHook_)
        return windows->CallProcW(prevWndProc, hookedWindow_, message, wParam, lParam);
    return windows->CallProc(prevWndProc, hookedWindow_, message, wParam, lParam);
}

CTavroControl* TavroControlManager::TextTaker() {
    return active && active->IsEnabled() && active->TakesText() ? active : nullptr;
}

bool TavroControlManager::OfferBytes(const std::string& bytes, intptr_t lParam) {
    bool consumed = false;
    for (const char byte : bytes) {
        if (!active || !active->IsEnabled())
            break;
        consumed |= active->OnMessage(kWmChar, static_cast<uint8_t>(byte), lParam) != 0;
    }
    return consumed;
}

intptr_t TavroControlManager::HandleUnicodeChar(uintptr_t wParam, intptr_t lParam) {
    const auto unit = static_cast<char16_t>(wParam & 0xFFFFu);
    if (IsHighSurrogate(unit)) {
        // The character is known with its second half, in the next message.
        pendingHighSurrogate_ = unit;
        return TextTaker() ? 0 : PassOn(kWmChar, wParam, lParam);
    }
    const char16_t units[2] = {
        IsLowSurrogate(unit) && pendingHighSurrogate_ ? pendingHighSurrogate_ : unit, unit};
    const size_t count = IsLowSurrogate(unit) && pendingHighSurrogate_ ? 2 : 1;
    pendingHighSurrogate_ = 0;
    if (!active || !active->IsEnabled())
        return PassOn(kWmChar, wParam, lParam);
    std::string bytes;
    if (!owner->platform().codePage->FromUnicode(units, count, &bytes))
        return TextTaker() ? 0 : PassOn(kWmChar, wParam, lParam);  // dropped from the text
    return OfferBytes(bytes, lParam) ? 0 : PassOn(kWmChar, wParam, lParam);
}

intptr_t TavroControlManager::HandleComposition(uint32_t message, uintptr_t wParam,
                                                intptr_t lParam) {
    if (!TextTaker())
        return PassOn(message, wParam, lParam);
    // The finished text is read in Unicode here; the characters the system would make of it
    // for the host's procedure (an ANSI one makes them in the system's code page) are not the
    // edit box's.
    if (message == kWmImeChar)
        return 0;
    if (lParam & kGcsResultStr) {
        std::u16string result;
        if (owner->platform().ime->ResultString(hookedWindow_, &result))
            OfferBytes(FromUnicodeText(*owner->platform().codePage, result), 0);
    }
    return PassOn(message, wParam, lParam);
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
    navigatedFocus_ = false;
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
    if (active == control) {
        active = nullptr;
        navigatedFocus_ = false;
    }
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
    if (owner->device())
        owner->device()->Clear(0, nullptr, gfx::kClearZBuffer, 0, 1.0f, 0);
    owner->SetMode(1, 255);
    for (size_t i = 0; i < controls.size(); ++i)
        controls[i]->Draw(elapsed);
    owner->GExecute();
}

int32_t TavroControlManager::SendHandle(int32_t id, int32_t code, intptr_t value) {
    CTavroControl* control = FindControl(id);
    if (!control)
        return TAVRO_SEND_NO_CONTROL;
    if (code == TAVRO_CMD_DESTROY) {
        if (control == active) {
            control->OnFocusLost();
            active = nullptr;
            navigatedFocus_ = false;
        }
        controls.erase(std::find(controls.begin(), controls.end(), control));
        delete control;  // gives the capture back if it (or a part of it) held it
        return TAVRO_SEND_OK;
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

// ---- keyboard and gamepad navigation -------------------------------------------------------

namespace {

constexpr int32_t kKnownOptions = TAVRO_OPT_KEYBOARD | TAVRO_OPT_NOTIFY;

// A control's centre, doubled so that it stays whole; from the place and size the host gave, so
// an open list (which stretches rect) does not move it.
struct Centre {
    double x, y;
};
Centre CentreOf(const CTavroControl& c) {
    return Centre{2.0 * c.x + c.width, 2.0 * c.y + c.height};
}

}  // namespace

int32_t TavroControlManager::SetOptions(int32_t flags) {
    if (flags & ~kKnownOptions)
        return -1;
    const int32_t previous = options_;
    options_ = flags;
    return previous;
}

void TavroControlManager::Notify(CTavroControl& control, int32_t code) {
    if (!(options_ & TAVRO_OPT_NOTIFY))
        return;
    const auto wParam = static_cast<uintptr_t>((static_cast<uint32_t>(code) & 0xFFFFu) << 16 |
                                               (static_cast<uint32_t>(control.id) & 0xFFFFu));
    owner->platform().windows->Post(owner->window(), kWmCommand, wParam,
                                    reinterpret_cast<intptr_t>(&control));
}

bool TavroControlManager::Focusable(CTavroControl& control) {
    return control.IsVisible() && control.IsEnabled() && control.CanFocus();
}

bool TavroControlManager::TabKey(uint32_t message, uintptr_t wParam) {
    const bool tabChar = message == kWmChar && wParam == kVkTab;
    const bool tabKey = (message == kWmKeyDown || message == kWmKeyUp) && wParam == kVkTab;
    if (!tabChar && !tabKey)
        return false;
    if (message == kWmKeyDown) {
        const bool shift =
            owner->platform().windows->GetKeyState(static_cast<int32_t>(kVkShift)) < 0;
        NavigateTo(NextInOrder(shift));
    }
    return true;
}

void TavroControlManager::NavigateTo(CTavroControl* control) {
    if (!control)
        return;
    SetActiveControl(control);
    navigatedFocus_ = active == control;
}

CTavroControl* TavroControlManager::NextInOrder(bool backwards) {
    const auto count = static_cast<int64_t>(controls.size());
    if (count == 0)
        return nullptr;
    int64_t start = backwards ? count : -1;  // before the first, or after the last
    for (int64_t i = 0; i < count; ++i) {
        if (controls[static_cast<size_t>(i)] == active)
            start = i;
    }
    for (int64_t step = 1; step <= count; ++step) {
        const int64_t i = ((backwards ? start - step : start + step) % count + count) % count;
        CTavroControl* c = controls[static_cast<size_t>(i)];
        if (c != active && Focusable(*c))
            return c;
    }
    return nullptr;
}

CTavroControl* TavroControlManager::NearestInDirection(int32_t action) {
    if (!active)
        return NextInOrder(false);
    const Centre from = CentreOf(*active);
    CTavroControl* best = nullptr;
    double bestDistance = 0.0;
    for (CTavroControl* c : controls) {
        if (c == active || !Focusable(*c))
            continue;
        const Centre to = CentreOf(*c);
        const double dx = to.x - from.x, dy = to.y - from.y;
        // How far the centre lies in the direction, and how far off it to the side.
        double along = 0.0, aside = 0.0;
        switch (action) {
            case TAVRO_NAV_UP:
                along = -dy, aside = dx;
                break;
            case TAVRO_NAV_DOWN:
                along = dy, aside = dx;
                break;
            case TAVRO_NAV_LEFT:
                along = -dx, aside = dy;
                break;
            default:
                along = dx, aside = dy;
                break;
        }
        // The cone: 45 degrees either side of the direction, its edges included.
        if (along <= 0.0 || std::fabs(aside) > along)
            continue;
        const double distance = dx * dx + dy * dy;
        if (!best || distance < bestDistance) {  // a tie keeps the earlier control
            best = c;
            bestDistance = distance;
        }
    }
    return best;
}

bool TavroControlManager::Navigate(int32_t action) {
    if (action < TAVRO_NAV_NEXT || action > TAVRO_NAV_CANCEL)
        return false;
    if (active && active->IsEnabled() && active->OnNavigate(action))
        return true;
    switch (action) {
        case TAVRO_NAV_NEXT:
        case TAVRO_NAV_PREV:
            NavigateTo(NextInOrder(action == TAVRO_NAV_PREV));
            break;
        case TAVRO_NAV_ACTIVATE:
            break;
        case TAVRO_NAV_CANCEL:
            ClearFocus();
            break;
        default:
            NavigateTo(NearestInDirection(action));
            break;
    }
    return true;
}

}  // namespace tavro
