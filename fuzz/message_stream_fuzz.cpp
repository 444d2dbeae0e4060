// A stream of window messages into a control manager with one control of every kind, interleaved
// with frames, text commands, destruction and re-creation, focus and capture changes, window
// moves, the navigation options, DxControlNavigate calls and length limits. After every input the
// manager's invariants are checked: the focus and the capture are held by no destroyed control,
// every live control is found by its ID, a notification is posted only with its option and with
// a known code, a text read back keeps its limit, and at the end the host's procedure is back and
// the window's hook record gone.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "controls/control.h"
#include "controls/manager.h"
#include "draw/context.h"
#include "fuzz/fuzz_host.h"

namespace {

using tavro::kWmCaptureChanged;
using tavro::kWmKillFocus;
using tavro::kWmSetFocus;
using tavro::TavroControlManager;

enum Kind { kButton, kEdit, kStaticCombo, kEditCombo, kKinds };

struct Slot {
    int id;
    Kind kind;
    bool live;
    int limit = 0;  // the length limit set since the control was made
};

const uint32_t kMouseMessages[] = {
    tavro::kWmMouseMove,     tavro::kWmLButtonDown, tavro::kWmLButtonUp,
    tavro::kWmLButtonDblClk, tavro::kWmRButtonDown, tavro::kWmRButtonUp,
    tavro::kWmMButtonUp,     tavro::kWmMouseWheel,  tavro::kWmXButtonUp};
const uint32_t kKeyMessages[] = {tavro::kWmKeyDown, tavro::kWmKeyUp, tavro::kWmSysKeyDown,
                                 tavro::kWmSysKeyUp};
// Keys the controls act on, so they come up often; any other byte is tried too.
const uintptr_t kKeys[] = {tavro::kVkTab,
                           tavro::kVkEscape,
                           tavro::kVkEnd,
                           tavro::kVkHome,
                           tavro::kVkLeft,
                           tavro::kVkUp,
                           tavro::kVkRight,
                           tavro::kVkDown,
                           tavro::kVkInsert,
                           tavro::kVkDelete,
                           'A',
                           'C',
                           'V',
                           'X',
                           0x0D,
                           0x08,
                           tavro::kVkSpace,
                           tavro::kVkF4};

bool Create(const Slot& s, FuzzedDataProvider& in) {
    const int x = in.ConsumeIntegralInRange(-50, 600);
    const int y = in.ConsumeIntegralInRange(-50, 450);
    const int w = in.ConsumeIntegralInRange(-10, 300);
    const int h = in.ConsumeIntegralInRange(-10, 60);
    const int visible = in.ConsumeBool() ? 1 : 0;
    const std::string text = in.ConsumeRandomLengthString(64);
    switch (s.kind) {
        case kButton:
            return DxControlCreateButton(s.id, x, y, w, h, visible, text.c_str()) != nullptr;
        case kEdit:
            return DxControlCreateEdit(s.id, x, y, w, h, visible) != nullptr;
        case kStaticCombo:
            return DxControlCreateStaticCombox(s.id, x, y, w, h, visible, text.c_str()) != nullptr;
        default:
            return DxControlCreateEditCombox(s.id, x, y, w, h, visible, text.c_str()) != nullptr;
    }
}

void CheckInvariants(tavro::fuzz::Host& host, const std::vector<Slot>& slots, bool notifyOn) {
    TavroControlManager* m = tavro::ControlManagerOf(*tavro::CurrentContext());
    FUZZ_CHECK(m != nullptr);
    const auto& list = m->controls;
    size_t live = 0;
    for (const Slot& s : slots) {
        if (!s.live)
            continue;
        ++live;
        FUZZ_CHECK(m->FindControl(s.id) != nullptr);  // every control reachable
    }
    FUZZ_CHECK(list.size() == live);
    // The focus is a top-level control of the list or nobody.
    FUZZ_CHECK(!m->active || std::find(list.begin(), list.end(), m->active) != list.end());
    FUZZ_CHECK(DxControlGetActiveID() == (m->active ? m->active->id : 0));
    // The system's capture stays with the window only while a control holds it.
    if (host.fake->windows.capture == host.window)
        FUZZ_CHECK(m->captured != nullptr);
    // A notification (a WM_COMMAND with a high word) only with its option, with a known code.
    for (const auto& p : host.fake->windows.posted) {
        const auto code = (p.wParam >> 16) & 0xFFFFu;
        if (p.message == tavro::kWmCommand && code != 0)
            FUZZ_CHECK(notifyOn && code >= TAVRO_NOTIFY_ENTER && code <= TAVRO_NOTIFY_CHOICE);
    }
    host.fake->windows.posted.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    tavro::WindowHandle hostWindow;
    tavro::WindowProc hostProc;
    tavro::fake::FakeWindowSystem* windows;
    {
        tavro::fuzz::Host host;
        hostWindow = host.window;
        windows = &host.fake->windows;
        hostProc = windows->GetWindowProc(hostWindow);
        const tavro::WindowHandle other = windows->NewWindow();

        std::vector<Slot> slots;
        for (int k = 0; k < kKinds; ++k)
            slots.push_back(Slot{10 + k, static_cast<Kind>(k), false});
        for (Slot& s : slots)
            s.live = Create(s, in);
        FUZZ_CHECK(windows->GetWindowProc(hostWindow) == &tavro::ManagerWndProc);

        int steps = 0;
        bool notifyOn = false;
        while (in.remaining_bytes() > 0 && ++steps < 4000) {
            Slot& s = slots[in.ConsumeIntegralInRange<size_t>(0, slots.size() - 1)];
            switch (in.ConsumeIntegralInRange(0, 14)) {
                case 0:
                case 1: {  // mouse, any position and key flags
                    const uint32_t msg = in.PickValueInArray(kMouseMessages);
                    const auto wParam = static_cast<uintptr_t>(in.ConsumeIntegral<uint32_t>());
                    const auto lParam = static_cast<intptr_t>(in.ConsumeIntegral<int32_t>());
                    windows->Send(hostWindow, msg, wParam, lParam);
                    break;
                }
                case 2: {  // a key, with any Shift and Control state
                    windows->keyStates[static_cast<int32_t>(tavro::kVkShift)] =
                        in.ConsumeBool() ? int16_t(-128) : int16_t(0);
                    windows->keyStates[static_cast<int32_t>(tavro::kVkControl)] =
                        in.ConsumeBool() ? int16_t(-128) : int16_t(0);
                    const uint32_t msg = in.PickValueInArray(kKeyMessages);
                    const uintptr_t vk = in.ConsumeBool() ? in.PickValueInArray(kKeys)
                                                          : in.ConsumeIntegral<uint8_t>();
                    windows->Send(hostWindow, msg, vk, in.ConsumeIntegral<int32_t>());
                    break;
                }
                case 3:  // a character: any byte, 0 and lead bytes included
                    windows->Send(hostWindow, tavro::kWmChar, in.ConsumeIntegral<uint8_t>(), 1);
                    break;
                case 4:  // the focus moved, by the host or the system
                    if (in.ConsumeBool())
                        DxControlSetActiveID(in.ConsumeBool() ? s.id : in.ConsumeIntegral<int>());
                    else
                        windows->Send(hostWindow, in.ConsumeBool() ? kWmSetFocus : kWmKillFocus, 0,
                                      0);
                    break;
                case 5:  // another window took the capture
                    windows->capture = other;
                    windows->Send(hostWindow, kWmCaptureChanged, 0,
                                  reinterpret_cast<intptr_t>(other));
                    break;
                case 6: {  // the window moved or was resized
                    windows->SetWindowPos(
                        hostWindow, nullptr, in.ConsumeIntegral<int16_t>(),
                        in.ConsumeIntegral<int16_t>(), in.ConsumeIntegralInRange(0, 2000),
                        in.ConsumeIntegralInRange(0, 2000), in.ConsumeIntegral<uint8_t>() & 0x3u);
                    windows->Send(hostWindow, tavro::kWmWindowPosChanged, 0, 0);
                    break;
                }
                case 7: {  // a frame, with text drawn in it
                    host.fake->clock.now += in.ConsumeIntegralInRange(0u, 2000u);
                    DxStartDraw(0, 0, 0);
                    const std::string line = in.ConsumeRandomLengthString(40);
                    DxPlainMes(line.c_str(), 5, 5, 0.5f, 255, 255, 255, 255);
                    DxEndDraw();
                    host.TrimLogs();
                    break;
                }
                case 8:  // a new text
                    DxControlSendHandle(
                        s.id, TAVRO_CMD_SET_TEXT,
                        reinterpret_cast<intptr_t>(in.ConsumeRandomLengthString(80).c_str()));
                    break;
                case 9: {  // the text read back whole
                    const int length = DxControlSendHandle(s.id, TAVRO_CMD_GET_TEXT_LENGTH, 0);
                    if (s.live && s.kind != kButton) {
                        FUZZ_CHECK(length >= 0);
                        std::string buf(static_cast<size_t>(length) + 1, '\x7f');
                        FUZZ_CHECK(DxControlSendHandle(s.id, TAVRO_CMD_GET_TEXT,
                                                       reinterpret_cast<intptr_t>(buf.data())) ==
                                   TAVRO_SEND_OK);
                        FUZZ_CHECK(std::strlen(buf.c_str()) == static_cast<size_t>(length));
                        FUZZ_CHECK(s.kind == kStaticCombo || s.limit == 0 || length <= s.limit);
                    }
                    break;
                }
                case 10:  // destroyed, or made again
                    if (s.live) {
                        FUZZ_CHECK(DxControlSendHandle(s.id, TAVRO_CMD_DESTROY, 0) ==
                                   TAVRO_SEND_OK);
                        s.live = false;
                    } else {
                        s.live = Create(s, in);
                        s.limit = 0;
                    }
                    break;
                case 12: {  // the options, any bits
                    const int flags = in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 3)
                                                       : in.ConsumeIntegral<int>();
                    if (DxControlSetOptions(flags) != TAVRO_E_FAIL)
                        notifyOn = (flags & TAVRO_OPT_NOTIFY) != 0;
                    break;
                }
                case 13: {  // a gamepad move, any action
                    const int action = in.ConsumeBool() ? in.ConsumeIntegralInRange(
                                                              TAVRO_NAV_NEXT, TAVRO_NAV_CANCEL)
                                                        : in.ConsumeIntegral<int>();
                    const int focused = DxControlNavigate(action);
                    if (action >= TAVRO_NAV_NEXT && action <= TAVRO_NAV_CANCEL)
                        FUZZ_CHECK(focused == DxControlGetActiveID());
                    else
                        FUZZ_CHECK(focused == TAVRO_E_FAIL);
                    break;
                }
                case 14: {  // a length limit, small ones often
                    const intptr_t limit = in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 6)
                                                            : in.ConsumeIntegral<int32_t>();
                    const int result = DxControlSendHandle(s.id, TAVRO_CMD_SET_LIMIT, limit);
                    if (s.live && (s.kind == kEdit || s.kind == kEditCombo)) {
                        FUZZ_CHECK(result == (limit < 0 ? TAVRO_SEND_FAILED : TAVRO_SEND_OK));
                        if (limit >= 0)
                            s.limit = static_cast<int>(limit);
                    }
                    break;
                }
                default:  // what the clipboard holds, as another program left it
                    if (in.ConsumeBool())
                        host.fake->clipboard.block = in.ConsumeRandomLengthString(64);
                    else
                        host.fake->clipboard.block.reset();
                    break;
            }
            CheckInvariants(host, slots, notifyOn);
            if (steps % 64 == 0)
                host.TrimLogs();
        }
        DxCoda();
        // The teardown gave the host its procedure back and left no hook record.
        FUZZ_CHECK(windows->GetWindowProc(hostWindow) == hostProc);
        for (tavro::HookedWindow* r = tavro::HookedWindowList(); r; r = r->next)
            FUZZ_CHECK(r->window != hostWindow);
        FUZZ_CHECK(windows->capture != hostWindow);
        FUZZ_CHECK(host.fake->graphics.Live() == 0);
    }
    return 0;
}
