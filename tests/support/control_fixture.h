// The fixture the list and combo tests share: a context over a 640 x 480 fake host window (client
// and logical sizes equal, so client points are logical ones) with a 16 px font selected, real
// window messages through the hooked procedure, frames read back as quads, and an owner that
// records the notifications its embedded controls send.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "controls/control.h"
#include "controls/manager.h"
#include "draw/context.h"
#include "include/tavro.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/host_window.h"
#include "tests/support/quads.h"

namespace tavro::test {

using Heard = std::vector<std::pair<int32_t, int32_t>>;  // (sender id, code)

// Hears an embedded control.
class NotifyRecorder : public CTavroControl {
  public:
    using CTavroControl::CTavroControl;
    void OnNotify(int32_t sender, tavro::NotifyCode code) override {
        heard.emplace_back(sender, static_cast<int32_t>(code));
    }
    Heard heard;
};

class ControlFixture : public ::testing::Test {
  protected:
    static constexpr int32_t kFontHeight = 16;

    void SetUp() override {
        ClearHostMessages();
        window = NewHostWindow(*fake);
        DxInit(static_cast<HWND>(window), 640, 480, 0);
        DxSetFont("face", kFontHeight, 0);
    }
    void TearDown() override { DxCoda(); }

    TavroControlManager* Manager() { return ControlManagerOf(*CurrentContext()); }

    // A control made for the manager, appended to its list (so it is hit-tested and drawn).
    template <class Control>
    Control* Add(std::unique_ptr<Control> control) {
        return Manager()->AddControl(std::move(control));
    }
    template <class Control>
    Control* Add() {
        return Add(std::make_unique<Control>(Manager()));
    }

    // A mouse message at client (x, y) through the hooked procedure.
    intptr_t Send(uint32_t message, int x, int y, uintptr_t wParam = 0) {
        return fake->windows.Send(window, message, wParam, MouseAt(x, y));
    }
    void Click(int x, int y) {
        Send(kWmLButtonDown, x, y);
        Send(kWmLButtonUp, x, y);
    }
    intptr_t Key(uintptr_t virtualKey, uint32_t message = kWmKeyDown) {
        return fake->windows.Send(window, message, virtualKey, 0);
    }

    // Draws a frame (draw queues the host's part) and returns every quad the device drew.
    template <typename Draw>
    std::vector<DrawnQuad> Frame(Draw draw) {
        fake::FakeDevice& device = *fake->graphics.lastDevice;
        const size_t first = device.draws.size();
        DxStartDraw(0, 0, 0);
        draw();
        DxEndDraw();
        return QuadsDrawn(device, first);
    }
    std::vector<DrawnQuad> Frame() {
        return Frame([] {});
    }

    fake::ScopedFakePlatform fake;
    WindowHandle window = nullptr;
};

// A rectangle's edges as a tuple, so comparisons print what differs.
using Edges = std::tuple<int32_t, int32_t, int32_t, int32_t>;
inline Edges EdgesOf(const Rect& r) {
    return Edges{r.left, r.top, r.right, r.bottom};
}

}  // namespace tavro::test
