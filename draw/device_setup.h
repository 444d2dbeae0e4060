// Device set-up on its own: from the Direct3D object and the host's request to the presentation
// parameters, the display mode, the depth format and the device, with the set-up messages in the
// order they are logged. The context stores the outcome; tests run it against the fakes alone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/graphics.h"
#include "platform/types.h"
#include "platform/window.h"

namespace tavro {

// The display mode chooser: feed the adapter's modes in enumeration order.
class DisplayModeChooser {
  public:
    DisplayModeChooser(uint32_t width, uint32_t height) : width_(width), height_(height) {}
    void Offer(const gfx::DisplayMode& mode);
    bool chosen() const { return chosen_; }
    const gfx::DisplayMode& mode() const { return mode_; }

  private:
    bool HasAspect(const gfx::DisplayMode& m) const;
    uint32_t width_, height_;
    bool chosen_ = false;
    gfx::DisplayMode mode_{};
};

// What the host asks for: its window, the logical size and full screen or not.
struct DeviceRequest {
    WindowHandle window;
    int32_t width;
    int32_t height;
    bool fullScreen;
};

// How a set-up ended. With a device it holds one reference to it; without, the fields say how
// far the set-up went (a window made a popup for full screen stays one).
struct DeviceSetup {
    // No stencil, then the reference rasteriser and its warning: never more.
    static constexpr size_t kMaxMessages = 3;

    gfx::Device* device = nullptr;
    gfx::PresentParams presentParams{};
    // The chosen mode; 0xFFFFFFFF in every field while none is.
    gfx::DisplayMode mode{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    // The device type and vertex processing of the device made.
    uint32_t deviceType = 0;
    uint32_t behaviour = 0;
    bool hasStencil = false;
    // The window was made a full-screen popup; savedPosition is where it was before.
    bool fullScreen = false;
    Point savedPosition{};
    // Fixed room, so that a set-up allocates nothing and cannot fail half way with a device made.
    const char* messages[kMaxMessages] = {};
    size_t messageCount = 0;
};

// Checks the adapter's formats, chooses the display mode, makes the window a popup for full
// screen, chooses the depth format and makes the device: hardware vertex processing, else
// software, else the reference rasteriser. Every call names the default adapter.
DeviceSetup ChooseDevice(gfx::Direct3D& d3d, WindowSystem& windows, const DeviceRequest& request);

// Window placement for the two modes. Full screen: the whole style becomes a popup and the frame
// is redrawn; returns the window's screen position before. Windowed: the captioned style again,
// at `position`, sized so that the client area is width x height, and shown.
Point PlaceFullScreen(WindowSystem& windows, WindowHandle window);
void PlaceWindowed(WindowSystem& windows, WindowHandle window, Point position, int32_t width,
                   int32_t height);

}  // namespace tavro
