// Device set-up on its own, against the fake Direct3D object and windows: what each adapter
// gives, the cascade from hardware to the reference rasteriser, the failures and their messages,
// and the window placement for full screen.
#include "draw/device_setup.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "draw/messages.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_window.h"

namespace {

namespace gfx = tavro::gfx;
using V = std::vector<std::string>;

// These keys go into the fake's refusedDevices set: the device type shifted up by eight bits, with
// the behaviour flag or-ed in below. The shift binds tighter than the or, so no brackets are
// needed. A refused key makes that one device type and vertex processing pair fail.
constexpr uint32_t kHalHw = gfx::kDevTypeHal << 8 | gfx::kCreateHardwareVertexProcessing;
constexpr uint32_t kHalSw = gfx::kDevTypeHal << 8 | gfx::kCreateSoftwareVertexProcessing;
constexpr uint32_t kRefSw = gfx::kDevTypeRef << 8 | gfx::kCreateSoftwareVertexProcessing;

// Copies just the first messageCount entries, so comparing the result with an expected list checks
// the wording, the order and the count at once.
V Messages(const tavro::DeviceSetup& setup) {
    return V(setup.messages, setup.messages + setup.messageCount);
}

// Counts the logged calls that start with the name and an opening bracket. Searching backwards
// from position 0 can match only at the start, and the bracket keeps out longer names that merely
// begin the same way.
size_t CallsNamed(const tavro::fake::FakeDirect3D& d3d, const std::string& name) {
    size_t n = 0;
    for (const std::string& call : d3d.calls)
        n += call.rfind(name + "(", 0) == 0;
    return n;
}

TEST(DeviceSetup, EachAdapterGivesItsDeviceOrItsFailureAndTheMessagesInOrder) {
    struct Case {
        const char* what;
        std::set<uint32_t> adapterFormats;
        std::set<uint32_t> depthFormats;
        // Each added key pushes the cascade one step on: none refused takes 1 attempt, kHalHw
        // takes 2, kHalHw and kHalSw take 3. Refusing kRefSw as well still takes 3, but leaves no
        // device.
        std::set<uint32_t> refused;
        V messages;
        bool device;
        uint32_t deviceType, behaviour;
        // Set even in the row where every device is refused, because the depth format is settled
        // before the first CreateDevice.
        uint32_t depthFormat;  // 0: none chosen
        bool hasStencil;
        // Zero means the set-up gave up on formats before trying a device.
        size_t creates;  // CreateDevice attempts
    } cases[] = {
        {"hardware vertex processing",
         {gfx::kFmtX8R8G8B8},
         {gfx::kFmtD24S8},
         {},
         {tavro::kMsgHalHardware},
         true,
         gfx::kDevTypeHal,
         gfx::kCreateHardwareVertexProcessing,
         gfx::kFmtD24S8,
         true,
         1},
        {"software vertex processing",
         {gfx::kFmtX8R8G8B8},
         {gfx::kFmtD24S8},
         {kHalHw},
         {tavro::kMsgHalSoftware},
         true,
         gfx::kDevTypeHal,
         gfx::kCreateSoftwareVertexProcessing,
         gfx::kFmtD24S8,
         true,
         2},
        {"the reference rasteriser, and its warning",
         {gfx::kFmtX8R8G8B8},
         {gfx::kFmtD24S8},
         {kHalHw, kHalSw},
         {tavro::kMsgReference, tavro::kMsgSlow},
         true,
         gfx::kDevTypeRef,
         gfx::kCreateSoftwareVertexProcessing,
         gfx::kFmtD24S8,
         true,
         3},
        {"no device at all: nothing logged",
         {gfx::kFmtX8R8G8B8},
         {gfx::kFmtD24S8},
         {kHalHw, kHalSw, kRefSw},
         {},
         false,
         0,
         0,
         gfx::kFmtD24S8,
         true,
         3},
        {"no format pair",
         {},
         {gfx::kFmtD24S8},
         {},
         {tavro::kMsgNoFormatPair},
         false,
         0,
         0,
         0,
         false,
         0},
        {"no depth format",
         {gfx::kFmtA8R8G8B8},
         {},
         {},
         {tavro::kMsgNoDepthFormat},
         false,
         0,
         0,
         0,
         false,
         0},
        {"no stencil: logged, and the set-up goes on",
         {gfx::kFmtX8R8G8B8},
         {gfx::kFmtD24X8},
         {kHalHw},
         {tavro::kMsgNoStencil, tavro::kMsgHalSoftware},
         true,
         gfx::kDevTypeHal,
         gfx::kCreateSoftwareVertexProcessing,
         gfx::kFmtD24X8,
         false,
         2},
    };
    // New fakes for each row, so the call logs and the count of live objects start afresh.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tavro::fake::FakeGraphics graphics;
        tavro::fake::FakeWindowSystem windows;
        graphics.adapterFormats = c.adapterFormats;
        graphics.depthFormats = c.depthFormats;
        graphics.refusedDevices = c.refused;
        gfx::Direct3D* d3d = graphics.Create(gfx::kSdkVersion);
        tavro::WindowHandle window = windows.NewWindow();
        const tavro::DeviceSetup setup =
            tavro::ChooseDevice(*d3d, windows, {window, 800, 600, false});

        EXPECT_EQ(Messages(setup), c.messages);
        // An assertion rather than an expectation, because the block below dereferences the device
        // whenever the row promises one.
        ASSERT_EQ(setup.device != nullptr, c.device);
        EXPECT_EQ(setup.deviceType, c.deviceType);
        EXPECT_EQ(setup.behaviour, c.behaviour);
        EXPECT_EQ(setup.presentParams.AutoDepthStencilFormat, c.depthFormat);
        EXPECT_EQ(setup.hasStencil, c.hasStencil);
        EXPECT_EQ(CallsNamed(*graphics.lastDirect3D, "CreateDevice"), c.creates);
        if (c.device) {
            // The device was made with the parameters the set-up returns.
            const auto* device = static_cast<tavro::fake::FakeDevice*>(setup.device);
            EXPECT_EQ(device->lastParams.AutoDepthStencilFormat, c.depthFormat);
            const gfx::PresentParams& p = setup.presentParams;
            EXPECT_EQ(p.BackBufferWidth, 800u);
            EXPECT_EQ(p.BackBufferHeight, 600u);
            EXPECT_EQ(p.BackBufferFormat, gfx::kFmtX8R8G8B8);
            EXPECT_EQ(p.hDeviceWindow, window);
            EXPECT_EQ(p.Windowed, 1);
            EXPECT_EQ(p.EnableAutoDepthStencil, 1);
            EXPECT_EQ(p.SwapEffect, gfx::kSwapEffectDiscard);
            // Direct3D takes a refresh rate only for full screen; a windowed device must pass
            // zero.
            EXPECT_EQ(p.FullScreen_RefreshRateInHz, 0u);
            EXPECT_EQ(setup.mode.width, 800u);
            // The caller owns the returned device and has to release it for the live count below
            // to reach zero.
            setup.device->Release();
        }
        EXPECT_TRUE(windows.calls.empty());  // a windowed set-up leaves the window alone
        d3d->Release();
        // Checked in the failing rows too: refused attempts leave no object behind.
        EXPECT_EQ(graphics.Live(), 0);
    }
}

TEST(DeviceSetup, NoModeFailsAfterTheFormatPairAndBeforeTheWindowIsTouched) {
    tavro::fake::FakeGraphics graphics;
    tavro::fake::FakeWindowSystem windows;
    // 500 x 200 is 2.5 to 1 against 1.33 to 1 for 640 x 480, and it is smaller both ways.
    graphics.modes = {{500, 200, 60, gfx::kFmtX8R8G8B8}};  // another aspect, and too small
    gfx::Direct3D* d3d = graphics.Create(gfx::kSdkVersion);
    const tavro::DeviceSetup setup =
        tavro::ChooseDevice(*d3d, windows, {windows.NewWindow(), 640, 480, true});
    EXPECT_EQ(Messages(setup), V{tavro::kMsgNoDisplayMode});
    EXPECT_EQ(setup.device, nullptr);
    // All bits set marks that no mode was chosen.
    EXPECT_EQ(setup.mode.width, 0xFFFFFFFFu);
    // Full screen was asked for, but the flag reports what was done to the window, and nothing
    // was.
    EXPECT_FALSE(setup.fullScreen);
    EXPECT_TRUE(windows.calls.empty());
    EXPECT_EQ(CallsNamed(*graphics.lastDirect3D, "CheckDeviceFormat"), 0u);
    d3d->Release();
}

TEST(DeviceSetup, FullScreenMakesThePopupBeforeTheDepthChecksAndKeepsItOnFailure) {
    for (const bool depth : {true, false}) {
        SCOPED_TRACE(depth ? "a depth format" : "no depth format");
        tavro::fake::FakeGraphics graphics;
        tavro::fake::FakeWindowSystem windows;
        // The only mode on offer is 4 to 3 like the requested 640 x 480, but larger, so the back
        // buffer becomes 1024 wide and takes the mode's 75 Hz.
        graphics.modes = {{1024, 768, 75, gfx::kFmtX8R8G8B8}};
        if (!depth)
            graphics.depthFormats.clear();
        gfx::Direct3D* d3d = graphics.Create(gfx::kSdkVersion);
        tavro::WindowHandle window = windows.NewWindow();
        // A 640 x 480 client area plus 6 pixels of frame across and 29 down.
        windows.State(window).windowRect = {30, 40, 30 + 646, 40 + 509};
        const tavro::DeviceSetup setup =
            tavro::ChooseDevice(*d3d, windows, {window, 640, 480, true});
        EXPECT_EQ(windows.calls,
                  (V{"SetWindowStyle(POPUP)",
                     "SetWindowPos(null,0,0,0,0,NOSIZE|NOMOVE|NOZORDER|FRAMECHANGED)"}));
        // True in both passes. After a failure the window is still a popup, so the caller needs
        // this flag and the saved position to put it back.
        EXPECT_TRUE(setup.fullScreen);
        EXPECT_EQ(setup.savedPosition.x, 30);
        EXPECT_EQ(setup.savedPosition.y, 40);
        EXPECT_EQ(setup.presentParams.Windowed, 0);
        EXPECT_EQ(setup.presentParams.FullScreen_RefreshRateInHz, 75u);
        EXPECT_EQ(setup.presentParams.BackBufferWidth, 1024u);
        EXPECT_EQ(setup.device != nullptr, depth);
        EXPECT_EQ(windows.State(window).style, tavro::kWsPopup);
        if (setup.device)
            setup.device->Release();
        d3d->Release();
    }
}

TEST(WindowPlacement, WindowedAgainGivesTheLogicalClientAreaAtTheSavedPosition) {
    tavro::fake::FakeWindowSystem windows;
    tavro::WindowHandle window = windows.NewWindow();
    windows.State(window).windowRect = {30, 40, 30 + 646, 40 + 509};
    const tavro::Point saved = tavro::PlaceFullScreen(windows, window);
    // Drops the calls of the full-screen step, leaving only the way back to compare.
    windows.calls.clear();
    tavro::PlaceWindowed(windows, window, saved, 800, 600);
    // The size comes from the arguments, not the old window: 800 + 6 = 806 and 600 + 29 = 629.
    // AdjustWindowRect must come first, as it supplies that size. FRAMECHANGED follows the style
    // change because Windows otherwise keeps the old frame.
    EXPECT_EQ(windows.calls, (V{"AdjustWindowRect(CAPTION|SYSMENU|MINIMIZEBOX,0)",
                                "SetWindowPos(NOTOPMOST,30,40,806,629,NOREDRAW)",
                                "SetWindowStyle(CAPTION|SYSMENU|MINIMIZEBOX)",
                                "SetWindowPos(null,0,0,0,0,NOSIZE|NOMOVE|NOZORDER|FRAMECHANGED)",
                                "ShowWindow(SHOW)"}));
    EXPECT_EQ(windows.State(window).clientWidth, 800);
    EXPECT_EQ(windows.State(window).clientHeight, 600);
    EXPECT_EQ(windows.State(window).style, tavro::kWsCaptionSysMenuMinimize);
}

}  // namespace
