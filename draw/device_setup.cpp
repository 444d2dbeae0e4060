/*
 * Turns a device request into a filled DeviceSetup by asking the adapter one question at a time,
 * each answer feeding the next: the adapter format decides which modes are enumerated and which
 * depth formats are tested, and the chosen mode gives the back buffer its size. A step that finds
 * nothing logs a message and returns the setup as it stands, with a null device. The window is
 * restyled for full screen before the depth format and the device are settled, so a later failure
 * leaves it a popup, with its old position in savedPosition.
 */
#include "draw/device_setup.h"

#include "draw/messages.h"

namespace tavro {

namespace {

// Order matters twice: ChooseDepthFormat takes the first format that passes, and hasStencil is
// derived from the index alone, so formats with stencil must stay ahead of kFirstStencilless.
constexpr uint32_t kDepthFormats[] = {gfx::kFmtD24S8, gfx::kFmtD15S1, gfx::kFmtD24X4S4,
                                      gfx::kFmtD16,   gfx::kFmtD24X8, gfx::kFmtD32};
constexpr size_t kFirstStencilless = 3;  // D16, D24X8 and D32 have no stencil part

// With these flags SetWindowPos ignores the position, size and insert-after arguments and only
// recalculates the frame.
constexpr uint32_t kFrameChangedSwpFlags =
    kSwpNoSize | kSwpNoMove | kSwpNoZOrder | kSwpFrameChanged;

// Keeps the pointer, not a copy, so the text must outlive the setup; a message beyond the fixed
// room is dropped.
void Log(DeviceSetup& setup, const char* message) {
    if (setup.messageCount < DeviceSetup::kMaxMessages)
        setup.messages[setup.messageCount++] = message;
}

// The adapter format of the first usable pair, with an A8R8G8B8 back buffer; false for none.
bool ChooseAdapterFormat(gfx::Direct3D& d3d, uint32_t* adapterFormat) {
    static constexpr uint32_t kAdapterFormats[] = {gfx::kFmtX8R8G8B8, gfx::kFmtA8R8G8B8};
    for (const uint32_t format : kAdapterFormats) {
        if (d3d.CheckDeviceType(gfx::kAdapterDefault, gfx::kDevTypeHal, format, gfx::kFmtA8R8G8B8,
                                true) >= 0) {
            *adapterFormat = format;
            return true;
        }
    }
    return false;
}

// The index in kDepthFormats of the first format that passes both checks; the count for none.
size_t ChooseDepthFormat(gfx::Direct3D& d3d, uint32_t adapterFormat) {
    // If nothing passes, this ends at the count, 6, which the caller must rule out before
    // indexing.
    size_t taken = 0;
    for (; taken < sizeof kDepthFormats / sizeof kDepthFormats[0]; ++taken) {
        const uint32_t f = kDepthFormats[taken];
        if (d3d.CheckDeviceFormat(gfx::kAdapterDefault, gfx::kDevTypeHal, adapterFormat,
                                  gfx::kUsageDepthStencil, gfx::kRTypeSurface, f) >= 0 &&
            d3d.CheckDepthStencilMatch(gfx::kAdapterDefault, gfx::kDevTypeHal, adapterFormat,
                                       gfx::kFmtA8R8G8B8, f) >= 0) {
            break;
        }
    }
    return taken;
}

}  // namespace

bool DisplayModeChooser::HasAspect(const gfx::DisplayMode& m) const {
    // Cross-multiplying compares the ratios exactly, in 64 bits so the products cannot overflow.
    // For a 640x480 request, 1280x960 matches: 1280 * 480 and 960 * 640 are both 614400.
    return static_cast<uint64_t>(m.width) * height_ == static_cast<uint64_t>(m.height) * width_;
}

void DisplayModeChooser::Offer(const gfx::DisplayMode& m) {
    const bool aspect = HasAspect(m);
    const bool choiceAspect = chosen_ && HasAspect(mode_);
    bool take;
    if (aspect) {
        // The first mode of the right aspect displaces any other; after that the narrowest one at
        // least as wide as the request wins. For 640x480, the modes 320x240, 1280x960, 800x600,
        // 1024x768 in that order are taken, taken, taken, refused. Equal widths keep the earlier
        // mode.
        take =
            !choiceAspect || (m.width >= width_ && (mode_.width < width_ || m.width < mode_.width));
    } else {
        // The fallback while no mode has the aspect: it must cover the request both ways, and the
        // smallest sum of width and height wins. For 640x480, 1280x720 (2000) replaces 1280x800
        // (2080).
        take = !choiceAspect && m.width >= width_ && m.height >= height_ &&
               (!chosen_ || static_cast<uint64_t>(m.width) + m.height <
                                static_cast<uint64_t>(mode_.width) + mode_.height);
    }
    if (take) {
        mode_ = m;
        chosen_ = true;
    }
}

DeviceSetup ChooseDevice(gfx::Direct3D& d3d, WindowSystem& windows, const DeviceRequest& request) {
    DeviceSetup setup;
    gfx::PresentParams& params = setup.presentParams;

    uint32_t adapterFormat;
    if (!ChooseAdapterFormat(d3d, &adapterFormat)) {
        Log(setup, kMsgNoFormatPair);
        return setup;
    }
    params.BackBufferFormat = gfx::kFmtA8R8G8B8;

    DisplayModeChooser chooser(static_cast<uint32_t>(request.width),
                               static_cast<uint32_t>(request.height));
    const uint32_t modeCount = d3d.GetAdapterModeCount(gfx::kAdapterDefault, adapterFormat);
    for (uint32_t i = 0; i < modeCount; ++i) {
        gfx::DisplayMode m{};
        d3d.EnumAdapterModes(gfx::kAdapterDefault, adapterFormat, i, &m);
        chooser.Offer(m);
    }
    if (!chooser.chosen()) {
        Log(setup, kMsgNoDisplayMode);
        return setup;
    }
    setup.mode = chooser.mode();

    params.Windowed = 1;
    if (request.fullScreen) {
        setup.savedPosition = PlaceFullScreen(windows, request.window);
        setup.fullScreen = true;
        params.Windowed = 0;
        // Set for full screen alone, as Direct3D 9 requires a zero refresh rate for a windowed
        // device.
        params.FullScreen_RefreshRateInHz = setup.mode.refreshRate;
    }
    params.hDeviceWindow = request.window;
    params.BackBufferFormat = setup.mode.format;
    params.BackBufferWidth = setup.mode.width;
    params.BackBufferHeight = setup.mode.height;
    // Direct3D 9 reads zero as the default interval here, and as one back buffer in the count
    // below.
    params.PresentationInterval = 0;
    params.BackBufferCount = 0;
    params.EnableAutoDepthStencil = 1;

    const size_t depth = ChooseDepthFormat(d3d, adapterFormat);
    if (depth == sizeof kDepthFormats / sizeof kDepthFormats[0]) {
        Log(setup, kMsgNoDepthFormat);
        return setup;
    }
    params.AutoDepthStencilFormat = kDepthFormats[depth];
    // D24X4S4 at index 2 gives true, D16 at index 3 gives false. Lack of stencil is logged but
    // does not stop the set-up.
    setup.hasStencil = depth < kFirstStencilless;
    if (!setup.hasStencil)
        Log(setup, kMsgNoStencil);
    params.SwapEffect = gfx::kSwapEffectDiscard;

    // The cascade, best first; the last failure is not logged.
    static const struct {
        uint32_t type, behaviour;
        const char* message;
        const char* warning;
    } kAttempts[] = {
        {gfx::kDevTypeHal, gfx::kCreateHardwareVertexProcessing, kMsgHalHardware, nullptr},
        {gfx::kDevTypeHal, gfx::kCreateSoftwareVertexProcessing, kMsgHalSoftware, nullptr},
        {gfx::kDevTypeRef, gfx::kCreateSoftwareVertexProcessing, kMsgReference, kMsgSlow},
    };
    for (const auto& attempt : kAttempts) {
        gfx::Device* device = nullptr;
        // An attempt counts only with both a success code and a device; the first that does ends
        // the cascade.
        if (d3d.CreateDevice(gfx::kAdapterDefault, attempt.type, request.window, attempt.behaviour,
                             &params, &device) >= 0 &&
            device) {
            setup.device = device;
            setup.deviceType = attempt.type;
            setup.behaviour = attempt.behaviour;
            Log(setup, attempt.message);
            if (attempt.warning)
                Log(setup, attempt.warning);
            break;
        }
    }
    return setup;
}

Point PlaceFullScreen(WindowSystem& windows, WindowHandle window) {
    Rect r{};
    windows.GetWindowRect(window, &r);
    windows.SetWindowStyle(window, kWsPopup);
    // Windows caches the frame, so the new style shows only after this call.
    windows.SetWindowPos(window, nullptr, 0, 0, 0, 0, kFrameChangedSwpFlags);
    return Point{r.left, r.top};
}

void PlaceWindowed(WindowSystem& windows, WindowHandle window, Point position, int32_t width,
                   int32_t height) {
    Rect r{0, 0, width, height};
    // The rectangle grows outwards from the client area, so left and top can turn negative and the
    // size is a difference: (-3, -26, 643, 483) gives 646 x 509.
    windows.AdjustWindowRect(&r, kWsCaptionSysMenuMinimize, false);
    windows.SetWindowPos(window, HwndNoTopMost(), position.x, position.y, r.right - r.left,
                         r.bottom - r.top, kSwpNoRedraw);
    windows.SetWindowStyle(window, kWsCaptionSysMenuMinimize);
    windows.SetWindowPos(window, nullptr, 0, 0, 0, 0, kFrameChangedSwpFlags);
    windows.ShowWindow(window, kSwShow);
}

}  // namespace tavro
