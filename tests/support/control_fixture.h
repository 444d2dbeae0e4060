// The fixture the control tests share: a context over a 640 x 480 fake host window (client and
// logical sizes equal, so client points are logical ones) with a 16 px font selected (a test class
// may choose another or none), real window messages through the hooked procedure, frames read back
// as quads, and an owner that records the notifications its embedded controls send.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "controls/control.h"
#include "controls/manager.h"
#include "draw/context.h"
#include "include/tavro.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/glyph_cells.h"
#include "tests/support/host_window.h"
#include "tests/support/quads.h"
#include "text/text_draw.h"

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
    static constexpr int32_t kNoFont = 0;

    // The clock starts away from 0, so what a control makes of it is a difference of two times.
    void SetUp() override {
        ClearHostMessages();
        window = NewHostWindow(*fake);
        fake->clock.now = 1000;
        DxInit(static_cast<HWND>(window), 640, 480, 0);
        if (fontHeight != kNoFont)
            DxSetFont("face", fontHeight, 0);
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
    // Any message, with its own wParam and lParam, through the hooked procedure.
    intptr_t SendRaw(uint32_t message, uintptr_t wParam, intptr_t lParam = 0) {
        return fake->windows.Send(window, message, wParam, lParam);
    }
    // A typed byte, and a text typed byte by byte, as WM_CHAR.
    intptr_t Char(uint8_t c) { return SendRaw(kWmChar, c); }
    void Type(const std::string& text) {
        for (char c : text)
            Char(static_cast<uint8_t>(c));
    }
    // How many messages of that kind reached the host's own procedure.
    size_t HostGot(uint32_t message) {
        size_t n = 0;
        for (const HostMessage& m : HostMessages())
            n += m.message == message ? 1 : 0;
        return n;
    }
    // The text of control id as CMD_GET_TEXT_LENGTH and CMD_GET_TEXT give it, the terminating
    // NUL checked.
    std::string TextOf(int32_t id) {
        const int length = DxControlSendHandle(id, TAVRO_CMD_GET_TEXT_LENGTH, 0);
        std::string text(static_cast<size_t>(length) + 1, '\x7f');
        EXPECT_EQ(DxControlSendHandle(id, TAVRO_CMD_GET_TEXT, reinterpret_cast<intptr_t>(&text[0])),
                  0);
        EXPECT_EQ(text.back(), '\0');
        text.pop_back();
        return text;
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
    // The glyphs among quads (drawn by the control pass, which draws ink only) as their whole
    // cells in the current font, for checks of pens and cell edges.
    std::vector<DrawnQuad> Cells(const std::vector<DrawnQuad>& quads) {
        return GlyphCells(quads, *CurrentFontOf(*CurrentContext()));
    }
    // A frame drawn ms milliseconds after the previous one.
    std::vector<DrawnQuad> FrameAfter(uint32_t ms) {
        fake->clock.now += ms;
        return Frame();
    }

    fake::ScopedFakePlatform fake;
    WindowHandle window = nullptr;
    // The font SetUp selects; a test class sets it in its constructor.
    int32_t fontHeight = kFontHeight;
};

// A rectangle's edges as a tuple, so comparisons print what differs.
using Edges = std::tuple<int32_t, int32_t, int32_t, int32_t>;
inline Edges EdgesOf(const Rect& r) {
    return Edges{r.left, r.top, r.right, r.bottom};
}

}  // namespace tavro::test
