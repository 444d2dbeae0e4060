// The control base and the control manager over the fake window: the hook, the message routing
// step by step, focus and capture, the drawing pass, destruction and the end of use.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/children.h"
#include "controls/control.h"
#include "controls/manager.h"
#include "draw/context.h"
#include "include/tavro.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/control_fixture.h"
#include "tests/support/host_window.h"

namespace {

using tavro::CTavroControl;
using tavro::TavroControlManager;
using V = std::vector<std::string>;

using tavro::test::HostProc;
using tavro::test::MouseAt;

std::vector<tavro::test::HostMessage>& host_received = tavro::test::HostMessages();

// A control that logs what reaches it and consumes what it is told to.
class Probe : public CTavroControl {
  public:
    Probe(TavroControlManager* m, std::string name_, V* log_)
        : CTavroControl(m), name(name_), log(log_) {}
    ~Probe() override { log->push_back(name + ".~"); }
    void Draw(float elapsed) override {
        log->push_back(name + ".Draw");
        lastElapsed = elapsed;
    }
    int32_t OnMessage(uint32_t message, uintptr_t, intptr_t) override {
        log->push_back(name + ".OnMessage(" + std::to_string(message) + ")");
        return consumeMessage;
    }
    int32_t OnKey(uint32_t message, uintptr_t, intptr_t) override {
        log->push_back(name + ".OnKey(" + std::to_string(message) + ")");
        return consumeKey;
    }
    int32_t OnMouse(uint32_t message, int32_t px, int32_t py, uintptr_t, intptr_t) override {
        log->push_back(name + ".OnMouse(" + std::to_string(message) + "," + std::to_string(px) +
                       "," + std::to_string(py) + ")");
        return consumeMouse;
    }
    int32_t CanFocus() override { return canFocus; }
    void OnFocusGained() override {
        log->push_back(name + ".Gained");
        CTavroControl::OnFocusGained();
    }
    void OnFocusLost() override {
        log->push_back(name + ".Lost");
        CTavroControl::OnFocusLost();
    }

    std::string name;
    V* log;
    int32_t consumeMessage = 0, consumeKey = 0, consumeMouse = 0, canFocus = 1;
    float lastElapsed = -1;
};

// No font: the manager on its own.
class ManagerTest : public tavro::test::ControlFixture {
  protected:
    ManagerTest() { fontHeight = kNoFont; }

    // A probe at (x, y) of w x h, appended to the manager's list.
    Probe* Add(const char* name, int x, int y, int w, int h, int id = 0) {
        Probe* p = Manager()->AddControl(std::make_unique<Probe>(Manager(), name, &log));
        p->id = id;
        p->SetSize(w, h);
        p->SetPosition(x, y);
        return p;
    }

    V log;
};

TEST_F(ManagerTest, FirstControlCallHooksTheWindowAndDxCodaGivesItBack) {
    EXPECT_EQ(DxControlGetActiveID(), 0);
    EXPECT_EQ(fake->windows.GetWindowProc(window), &tavro::ManagerWndProc);
    EXPECT_EQ(Manager()->prevWndProc, &HostProc);
    ASSERT_NE(tavro::HookedWindowList(), nullptr);
    EXPECT_EQ(tavro::HookedWindowList()->window, window);
    EXPECT_EQ(tavro::CurrentContext()->informed().head, Manager());

    Add("a", 0, 0, 10, 10);
    DxCoda();
    EXPECT_EQ(log, V({"a.~"}));
    EXPECT_EQ(fake->windows.GetWindowProc(window), &HostProc);
    EXPECT_EQ(tavro::HookedWindowList(), nullptr);
}

// A second context over the same window must hook the host's procedure, not the first
// manager's: otherwise the final step would call the hook again without end.
TEST_F(ManagerTest, InitCodaInitOnOneWindowHooksTheHostProcedureAgain) {
    DxControlGetActiveID();
    DxCoda();
    DxInit(static_cast<HWND>(window), 640, 480, 0);
    ASSERT_NE(DxControlCreateButton(5, 10, 10, 50, 20, 1, "ok"), nullptr);
    EXPECT_EQ(Manager()->prevWndProc, &HostProc);
    ASSERT_NE(tavro::HookedWindowList(), nullptr);
    EXPECT_EQ(tavro::HookedWindowList()->next, nullptr);

    EXPECT_EQ(SendRaw(0x0400, 1, 2), tavro::test::kHostResult);
    ASSERT_EQ(host_received.size(), 1u);
    EXPECT_EQ(DxControlGetActiveID(), 0);
}

TEST_F(ManagerTest, MessageForAnUnhookedWindowGoesToDefWindowProc) {
    DxControlGetActiveID();
    const tavro::WindowHandle other = fake->windows.NewWindow();
    EXPECT_EQ(tavro::ManagerWndProc(other, 0x0400, 0, 0), 0);
    EXPECT_EQ(fake->windows.defWindowProcCalls, 1);
    EXPECT_TRUE(host_received.empty());
}

TEST_F(ManagerTest, UnconsumedMessagesReachTheHostUnchangedAfterTheFocusedControl) {
    Probe* a = Add("a", 0, 0, 10, 10);
    // Nothing focused: straight to the host, result passed back.
    EXPECT_EQ(SendRaw(0x0102, 'x', 0x1234), tavro::test::kHostResult);
    ASSERT_EQ(host_received.size(), 1u);
    EXPECT_EQ(host_received[0].message, 0x0102u);
    EXPECT_EQ(host_received[0].wParam, static_cast<uintptr_t>('x'));
    EXPECT_EQ(host_received[0].lParam, 0x1234);

    Manager()->SetActiveControl(a);
    log.clear();
    EXPECT_EQ(SendRaw(0x0102, 'y', 0), tavro::test::kHostResult);
    EXPECT_EQ(log, V({"a.OnMessage(258)"}));
    a->consumeMessage = 1;
    EXPECT_EQ(SendRaw(0x0102, 'z', 0), 0);
    EXPECT_EQ(host_received.size(), 2u);
    // A disabled focused control is not offered the leftovers.
    a->enabled = 0;
    log.clear();
    EXPECT_EQ(SendRaw(0x0102, 'w', 0), tavro::test::kHostResult);
    EXPECT_TRUE(log.empty());
}

TEST_F(ManagerTest, KeysGoToTheEnabledFocusedControlAndAreSwallowedDuringACapture) {
    Probe* a = Add("a", 0, 0, 10, 10);
    Probe* b = Add("b", 20, 0, 10, 10);
    Manager()->SetActiveControl(a);
    log.clear();
    a->consumeKey = 1;
    EXPECT_EQ(SendRaw(tavro::kWmKeyDown, 13, 0), 0);
    EXPECT_EQ(log, V({"a.OnKey(256)"}));

    a->consumeKey = 0;
    log.clear();
    EXPECT_EQ(SendRaw(tavro::kWmSysKeyUp, 13, 0), tavro::test::kHostResult);
    EXPECT_EQ(log, V({"a.OnKey(261)", "a.OnMessage(261)"}));

    Manager()->SetCaptureControl(b);
    log.clear();
    host_received.clear();
    for (uint32_t key :
         {tavro::kWmKeyDown, tavro::kWmKeyUp, tavro::kWmSysKeyDown, tavro::kWmSysKeyUp})
        EXPECT_EQ(SendRaw(key, 13, 0), 0);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(host_received.empty());
}

TEST_F(ManagerTest, MouseGoesToTheCaptureAloneWherevertThePointerIs) {
    Probe* a = Add("a", 0, 0, 10, 10);
    Probe* b = Add("b", 20, 0, 10, 10);
    Manager()->SetActiveControl(a);
    Manager()->SetCaptureControl(b);
    log.clear();
    EXPECT_EQ(Send(tavro::kWmMouseMove, 5, 5), 0);
    EXPECT_EQ(Send(tavro::kWmLButtonDown, 300, 300), 0);
    EXPECT_EQ(log, V({"b.OnMouse(512,5,5)", "b.OnMouse(513,300,300)"}));
    EXPECT_TRUE(host_received.empty());
    EXPECT_EQ(Manager()->active, a);
}

TEST_F(ManagerTest, FocusedControlSeesTheMouseFirstThenTheFirstEnabledControlUnderThePoint) {
    Probe* a = Add("a", 0, 0, 100, 100);
    Probe* b = Add("b", 50, 50, 100, 100);  // overlaps a in (50..99, 50..99)
    Probe* f = Add("f", 300, 300, 10, 10);
    Manager()->SetActiveControl(f);
    log.clear();

    // The focused control declines; the first control under the point is a, the older one.
    EXPECT_EQ(Send(tavro::kWmMouseMove, 60, 60), tavro::test::kHostResult);
    EXPECT_EQ(log, V({"f.OnMouse(512,60,60)", "a.OnMouse(512,60,60)", "f.OnMessage(512)"}));

    a->consumeMouse = 1;
    log.clear();
    EXPECT_EQ(Send(tavro::kWmLButtonDown, 60, 60), 0);
    EXPECT_EQ(log, V({"f.OnMouse(513,60,60)", "a.OnMouse(513,60,60)"}));

    // A disabled control under the point is passed over, and a press there clears the focus.
    a->enabled = 0;
    log.clear();
    EXPECT_EQ(Send(tavro::kWmLButtonDown, 60, 60), tavro::test::kHostResult);
    EXPECT_EQ(log, V({"f.OnMouse(513,60,60)", "f.Lost"}));
    EXPECT_EQ(Manager()->active, nullptr);

    // The focused control consuming ends the walk; b covers the point only after a.
    Manager()->SetActiveControl(b);
    b->consumeMouse = 1;
    log.clear();
    EXPECT_EQ(Send(tavro::kWmRButtonDown, 120, 120), 0);
    EXPECT_EQ(log, V({"b.OnMouse(516,120,120)"}));
}

TEST_F(ManagerTest, OnlyPressesOnEmptySpaceClearTheFocus) {
    Probe* f = Add("f", 0, 0, 10, 10);
    struct Case {
        uint32_t message;
        bool clears;
    } cases[] = {{tavro::kWmMouseMove, false},        {tavro::kWmLButtonUp, false},
                 {tavro::kWmRButtonUp, false},        {tavro::kWmMButtonUp, false},
                 {tavro::kWmXButtonUp, false},        {tavro::kWmMouseWheel, false},
                 {tavro::kWmLButtonDown, true},       {tavro::kWmLButtonDblClk, true},
                 {tavro::kWmRButtonDown, true},       {0x0207, true} /* WM_MBUTTONDOWN */,
                 {0x020B, true} /* WM_XBUTTONDOWN */, {tavro::kWmMouseLast, true}};
    for (const Case& c : cases) {
        Manager()->SetActiveControl(f);
        host_received.clear();
        Send(c.message, 200, 200);
        EXPECT_EQ(Manager()->active == nullptr, c.clears) << std::hex << c.message;
        ASSERT_EQ(host_received.size(), 1u) << std::hex << c.message;
        EXPECT_EQ(host_received[0].lParam, MouseAt(200, 200));
    }
    // A press on the focused control itself, which declines it, also counts as empty space.
    Manager()->SetActiveControl(f);
    Send(tavro::kWmLButtonDown, 5, 5);
    EXPECT_EQ(Manager()->active, nullptr);
}

TEST_F(ManagerTest, PositionsAreSignExtendedScaledAndTheWheelIsConvertedFromTheScreen) {
    Add("a", -100, -100, 1000, 1000);
    // Client area twice the logical size: client (200, 100) is logical (100, 50).
    fake->windows.State(window).clientWidth = 1280;
    fake->windows.State(window).clientHeight = 960;
    Send(tavro::kWmLButtonDown, 200, 100);
    Send(tavro::kWmMouseMove, -6, -3);
    // The wheel's point is on the screen: the fake window's client origin is (103, 76).
    Send(tavro::kWmMouseWheel, 103 + 200, 76 + 100);
    EXPECT_EQ(log, V({"a.OnMouse(513,100,50)", "a.OnMouse(512,-3,-1)", "a.OnMouse(522,100,50)"}));
}

TEST_F(ManagerTest, ZeroSizedClientAreaLeavesThePointUnscaled) {
    Add("a", 0, 0, 100, 100);
    fake->windows.State(window).clientWidth = 0;
    fake->windows.State(window).clientHeight = 0;
    Send(tavro::kWmMouseMove, 7, 9);
    EXPECT_EQ(log, V({"a.OnMouse(512,7,9)"}));
}

TEST_F(ManagerTest, FocusMovesOldLosesThenNewGainsAndRefusalKeepsIt) {
    Probe* a = Add("a", 0, 0, 10, 10, 1);
    Probe* b = Add("b", 0, 0, 10, 10, 2);
    Probe* refuses = Add("r", 0, 0, 10, 10, 3);
    refuses->canFocus = 0;
    EXPECT_EQ(DxControlSetActiveID(1), 1);
    EXPECT_EQ(DxControlSetActiveID(1), 1);  // already focused: nothing happens
    EXPECT_EQ(DxControlSetActiveID(2), 1);
    EXPECT_EQ(DxControlSetActiveID(3), 1);
    EXPECT_EQ(DxControlGetActiveID(), 2);
    EXPECT_EQ(log, V({"a.Gained", "a.Lost", "b.Gained"}));
    EXPECT_EQ(b->z, tavro::kZFocused);
    EXPECT_EQ(a->z, tavro::kZRest);
    EXPECT_EQ(DxControlSetActiveID(99), 0);
    EXPECT_EQ(DxControlGetActiveID(), 0);
    EXPECT_EQ(b->focused, 0);
}

TEST_F(ManagerTest, PinnedDepthSurvivesFocusChangesOnlyWhenExact) {
    Probe* pinned = Add("p", 0, 0, 10, 10);
    Probe* near = Add("n", 0, 0, 10, 10);
    pinned->SetZ(0.2f);
    near->SetZ(0.25f);
    for (int i = 0; i < 3; ++i) {
        Manager()->SetActiveControl(pinned);
        EXPECT_EQ(pinned->z, 0.2f);
        Manager()->SetActiveControl(near);
        EXPECT_EQ(near->z, tavro::kZFocused);
        EXPECT_EQ(pinned->z, 0.2f);
    }
    Manager()->ClearFocus();
    EXPECT_EQ(near->z, tavro::kZRest);
}

TEST_F(ManagerTest, CaptureIsAlwaysReleasedBeforeItIsTakenAgain) {
    Probe* a = Add("a", 0, 0, 10, 10);
    Probe* b = Add("b", 0, 0, 10, 10);
    fake->windows.calls.clear();
    Manager()->SetCaptureControl(a);
    Manager()->SetCaptureControl(b);
    Manager()->SetCaptureControl(nullptr);
    EXPECT_EQ(fake->windows.calls,
              V({"SetCapture", "ReleaseCapture", "SetCapture", "ReleaseCapture"}));
    EXPECT_EQ(Manager()->captured, nullptr);
}

TEST_F(ManagerTest, SendHandleFindsTheOldestWithTheIdAndDestroysSafely) {
    Probe* a = Add("a", 0, 0, 10, 10, 7);
    Probe* twin = Add("t", 0, 0, 10, 10, 7);
    EXPECT_EQ(DxControlSendHandle(8, 0, 0), 3);
    EXPECT_EQ(DxControlSendHandle(7, 0, 0), 0);
    EXPECT_EQ(DxControlSendHandle(7, 2, 0), 2);

    // Destroying the focused control: it loses the focus first, and the ID's next holder remains.
    Manager()->SetActiveControl(a);
    log.clear();
    EXPECT_EQ(DxControlSendHandle(7, TAVRO_CMD_DESTROY, 0), 0);
    EXPECT_EQ(log, V({"a.Lost", "a.~"}));
    EXPECT_EQ(DxControlGetActiveID(), 0);
    EXPECT_EQ(Manager()->FindControl(7), twin);

    // Destroying the capture holder during a drag gives the capture back; later mouse messages
    // reach no destroyed control (the sanitizer build would see it).
    Manager()->SetCaptureControl(twin);
    fake->windows.calls.clear();
    EXPECT_EQ(DxControlSendHandle(7, TAVRO_CMD_DESTROY, 0), 0);
    EXPECT_EQ(fake->windows.calls, V({"ReleaseCapture"}));
    EXPECT_EQ(fake->windows.capture, nullptr);
    EXPECT_EQ(Manager()->captured, nullptr);
    EXPECT_EQ(Send(tavro::kWmMouseMove, 5, 5), tavro::test::kHostResult);
    EXPECT_EQ(DxControlSendHandle(7, TAVRO_CMD_DESTROY, 0), 3);
    EXPECT_TRUE(Manager()->controls.empty());
}

TEST_F(ManagerTest, TeardownDuringADragReleasesTheCapture) {
    Probe* a = Add("a", 0, 0, 10, 10);
    Manager()->SetActiveControl(a);
    Manager()->SetCaptureControl(a);
    log.clear();
    DxCoda();
    EXPECT_EQ(log, V({"a.~"}));  // destroyed without a focus change
    EXPECT_EQ(fake->windows.capture, nullptr);
}

TEST_F(ManagerTest, DrawingPassClearsDepthSetsBlendingAndDrawsEveryControlInOneFlush) {
    Probe* a = Add("a", 0, 0, 10, 10);
    Add("b", 0, 0, 10, 10);
    fake->clock.now = 1250;
    DxGMode(0, 0);
    tavro::fake::FakeDevice& device = *fake->graphics.lastDevice;
    device.calls.clear();
    DxEndDraw();
    EXPECT_EQ(log, V({"a.Draw", "b.Draw"}));
    EXPECT_FLOAT_EQ(a->lastElapsed, 0.25f);  // since the hook went on at 1000
    EXPECT_EQ(device.CallsStartingWith("Clear"), V({"Clear(0,null,ZBUFFER,00000000,1,0)"}));
    EXPECT_EQ(tavro::CurrentContext()->blendMode(), 1);
    EXPECT_EQ(tavro::CurrentContext()->colour(), 0xFFFFFFFFu);

    // Just after the millisecond counter wrapped, the interval is still the true one.
    Manager()->lastFrameTime = 0xFFFFFF00u;
    fake->clock.now = 0x100;
    DxEndDraw();
    EXPECT_FLOAT_EQ(a->lastElapsed, 0.512f);
}

TEST_F(ManagerTest, BaseControlDefaults) {
    CTavroControl c(Manager());
    EXPECT_EQ(c.HitTest(0, 0), 0);  // rect (0, 0, 0, 0) until placed
    EXPECT_EQ(c.CanFocus(), 0);
    EXPECT_EQ(c.z, 0.6f);
    EXPECT_EQ(c.HandleCommand(0, 12345), 0);
    EXPECT_EQ(c.HandleCommand(7, 0), 2);
    c.SetPosition(10, 20);
    c.SetSize(30, 40);
    EXPECT_EQ(c.HitTest(10, 20), 1);
    EXPECT_EQ(c.HitTest(39, 59), 1);
    EXPECT_EQ(c.HitTest(40, 20), 0);
    EXPECT_EQ(c.HitTest(10, 60), 0);
    // Edges past the int range wrap instead of overflowing.
    c.SetPosition(INT32_MAX - 5, 0);
    EXPECT_EQ(c.rect.right, INT32_MIN + 24);
}

TEST_F(ManagerTest, ControlExportsWithoutAContextReportAndFail) {
    DxCoda();
    fake->debug.lines.clear();
    EXPECT_EQ(DxControlCreateButton(1, 0, 0, 10, 10, 1, "x"), nullptr);
    EXPECT_EQ(DxControlSendHandle(1, 0, 0), 0);
    EXPECT_EQ(DxControlGetActiveID(), 0);
    EXPECT_EQ(DxControlSetActiveID(1), 0);
    EXPECT_EQ(fake->debug.lines.size(), 4u);
}

// A composite's parts: the active child first, then the parts under the point in order; a part
// that declines does not end the search (unless the composite's rule says so), and the one that
// consumes becomes the active child.
TEST_F(ManagerTest, CompositesRouteToTheActiveChildThenToThePartUnderThePoint) {
    Probe first(Manager(), "first", &log), second(Manager(), "second", &log);
    for (Probe* p : {&first, &second}) {
        p->SetSize(10, 10);
        p->SetPosition(0, 0);
    }
    tavro::CTavroControl* active = nullptr;
    const auto route = [&](const tavro::MouseMessage& m) {
        return tavro::RouteToChildren(&active, {&first, &second}, m,
                                      tavro::Declined::kSearchGoesOn) == tavro::Offer::kConsumed;
    };
    const tavro::MouseMessage down{tavro::kWmLButtonDown, 5, 5, 0, 0};
    second.consumeMouse = 1;
    EXPECT_TRUE(route(down));
    EXPECT_EQ(active, &second);
    EXPECT_EQ(log, V({"first.OnMouse(513,5,5)", "second.OnMouse(513,5,5)"}));

    log.clear();
    const tavro::MouseMessage away{tavro::kWmMouseMove, 50, 50, 0, 0};
    EXPECT_TRUE(route(away));
    EXPECT_EQ(log, V({"second.OnMouse(512,50,50)"}));  // the active child, wherever the point

    log.clear();
    second.consumeMouse = 0;
    EXPECT_FALSE(route(away));
    EXPECT_EQ(log, V({"second.OnMouse(512,50,50)"}));  // nothing under (50, 50)
    EXPECT_EQ(tavro::OfferToPart(&first, &active, away), tavro::Offer::kMissed);
    EXPECT_EQ(tavro::OfferToPart(&first, &active, down), tavro::Offer::kDeclined);
    EXPECT_EQ(active, &second);

    // Where the part under the point decides alone, its refusal is the answer: the second part
    // is not asked, and the active child stays.
    log.clear();
    second.consumeMouse = 1;
    EXPECT_EQ(tavro::OfferToParts({&first, &second}, &active, down, tavro::Declined::kEndsSearch),
              tavro::Offer::kDeclined);
    EXPECT_EQ(log, V({"first.OnMouse(513,5,5)"}));
    EXPECT_EQ(active, &second);
    EXPECT_EQ(tavro::OfferToParts({&second, &first}, &active, away, tavro::Declined::kEndsSearch),
              tavro::Offer::kMissed);
}

}  // namespace
