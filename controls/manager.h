// The control manager: owns the top-level controls of a drawing context, takes over the host
// window's procedure and routes its messages to the controls, keeps the focus and the mouse
// capture, and draws every control at the end of each frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/control.h"
#include "draw/informed.h"
#include "platform/types.h"

namespace tavro {

class TavroControlManager;

// One hooked host window, in the process-wide list ManagerWndProc finds its manager through.
struct HookedWindow {
    WindowHandle window;
    TavroControlManager* manager;
    HookedWindow* next;
};

// The head of the process-wide list of hooked windows, newest first.
HookedWindow* HookedWindowList();

// The procedure the hook puts in place of the host's: an ANSI one, or, while the text code page
// differs from the system's, a Unicode one whose characters the manager converts itself.
intptr_t TAVRO_CALLBACK ManagerWndProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                                       intptr_t lParam);
intptr_t TAVRO_CALLBACK ManagerWndProcW(WindowHandle window, uint32_t message, uintptr_t wParam,
                                        intptr_t lParam);

class TavroControlManager final : public D2DRAWINFORMED {
  public:
    explicit TavroControlManager(D2DRAW* owner);
    ~TavroControlManager() override;

    void EndFrame() override { DrawControls(); }
    // Teardown, when the context goes (DxCoda): the host's procedure given back and the window's
    // record unlinked first, so no message reaches a half-destroyed manager, then a capture a
    // control still held given back and every control destroyed. The manager is then inert.
    void Detach() override;

    // Puts the hook on the context's window; false when the record could not be allocated (the
    // window is then left as it was).
    bool InstallHook();
    intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void DrawControls();

    CTavroControl* ControlAt(int32_t px, int32_t py);
    CTavroControl* FindControl(int32_t id);
    void SetActiveControl(CTavroControl* control);
    void ClearFocus() { SetActiveControl(nullptr); }
    void SetCaptureControl(CTavroControl* control);

    // Appends a control made (and set up) for this manager to the list, which owns it from then
    // on; when the list cannot grow the control is destroyed and the failure propagates. Each
    // control's creation sits beside the control and ends here.
    template <class Control>
    Control* AddControl(std::unique_ptr<Control> control) {
        controls.push_back(control.get());
        return control.release();
    }
    // 3 for an unknown ID; CMD_DESTROY destroys the control; other codes go to the control.
    int32_t SendHandle(int32_t id, int32_t code, intptr_t value);
    // 1 when a control has the ID (whether or not it took the focus); 0, focus cleared, when none.
    int32_t SetActiveID(int32_t id);
    int32_t ActiveID() const { return active ? active->id : 0; }

    // DxControlSetOptions: TAVRO_OPT_* flags; the previous flags, or -1 (nothing changed) for
    // unknown bits.
    int32_t SetOptions(int32_t flags);
    bool KeyboardOn() const { return (options_ & TAVRO_OPT_KEYBOARD) != 0; }
    // Whether the focused button shows its focus mark: with the keyboard option, or once
    // DxControlNavigate moved the focus (until the focus is moved otherwise).
    bool ShowsFocusMark() const { return KeyboardOn() || navigatedFocus_; }
    // Posts WM_COMMAND(MAKEWPARAM(id, code), the control's handle) to the host window when the
    // notify option is on; posted, so a host may destroy the control from its handler.
    void Notify(CTavroControl& control, int32_t code);
    // DxControlNavigate: false, with nothing done, for an unknown action (the focused control's
    // ID afterwards is ActiveID).
    bool Navigate(int32_t action);
    // Whether the control may be given the focus by the keyboard or navigation.
    static bool Focusable(CTavroControl& control);
    // The next (or, backwards, previous) focusable control after the focused one in creation
    // order, wrapping; the first (the last) without a focused control; null when none can take
    // the focus.
    CTavroControl* NextInOrder(bool backwards);
    // The focusable control nearest to the focused one's centre whose centre lies in the cone of
    // the direction (a TAVRO_NAV_UP .. TAVRO_NAV_RIGHT action); null when none does.
    CTavroControl* NearestInDirection(int32_t action);

    // Called by every control's destructor: a destroyed control stops being the focus or the
    // capture holder (the capture is given back).
    void ControlGone(CTavroControl* control);

    CTavroControl* active = nullptr;
    CTavroControl* captured = nullptr;
    // The host's procedure as the hook calls it (through CallWindowProcW for a Unicode hook).
    WindowProc prevWndProc = nullptr;
    std::vector<CTavroControl*> controls;
    uint32_t lastFrameTime = 0;

  private:
    void Unhook();
    void DestroyAllControls();
    // The host's procedure with the message as it came.
    intptr_t PassOn(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // The Unicode hook's characters: a UTF-16 unit of WM_CHAR (a pair in two messages), and a
    // finished composition, offered to the focused control as the text code page's bytes.
    intptr_t HandleUnicodeChar(uintptr_t wParam, intptr_t lParam);
    intptr_t HandleComposition(uint32_t message, uintptr_t wParam, intptr_t lParam);
    CTavroControl* TextTaker();
    bool OfferBytes(const std::string& bytes, intptr_t lParam);
    // The keyboard option's Tab and Shift+Tab: true when the message was one of their messages
    // (consumed).
    bool TabKey(uint32_t message, uintptr_t wParam);
    // Focus moved by the keyboard or navigation: the focus mark shows.
    void NavigateTo(CTavroControl* control);

    WindowHandle hookedWindow_ = nullptr;
    bool hooked_ = false;
    // The hook is the Unicode procedure; the host's was a Unicode one (restored with
    // SetWindowLongW), else an ANSI one, hostAnsiProc_ (restored with SetWindowLongA).
    bool unicodeHook_ = false;
    bool hostUnicode_ = false;
    WindowProc hostAnsiProc_ = nullptr;
    char16_t pendingHighSurrogate_ = 0;
    int32_t options_ = 0;
    bool navigatedFocus_ = false;
};

// The context's control manager, made on first use with its hook on the window; null when it
// could not be made or there is no window to hook (the set-up failed).
TavroControlManager* ControlManagerOf(D2DRAW& context);

}  // namespace tavro
