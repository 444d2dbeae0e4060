#include "draw/context.h"

#include <cctype>
#include <cstring>
#include <new>

#include "draw/messages.h"
#include "platform/null_ports.h"

namespace tavro {

namespace {

D2DRAW* current_context = nullptr;

constexpr uint32_t kDepthFormats[] = {gfx::kFmtD24S8, gfx::kFmtD15S1, gfx::kFmtD24X4S4,
                                      gfx::kFmtD16,   gfx::kFmtD24X8, gfx::kFmtD32};
constexpr size_t kFirstStencilless = 3;  // D16, D24X8 and D32 have no stencil part

constexpr uint32_t kFullScreenSwpFlags = kSwpNoSize | kSwpNoMove | kSwpNoZOrder | kSwpFrameChanged;

// The image type a file name asks for, by its extension; false for one we cannot write.
bool ImageFormatFor(const char* fileName, uint32_t* format) {
    const char* dot = std::strrchr(fileName, '.');
    if (!dot)
        return false;
    std::string ext;
    for (const char* p = dot + 1; *p; ++p) {
        ext += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    }
    static const struct {
        const char* ext;
        uint32_t format;
    } kTypes[] = {{"bmp", gfx::kImageBmp},  {"png", gfx::kImagePng}, {"jpg", gfx::kImageJpg},
                  {"jpeg", gfx::kImageJpg}, {"tga", gfx::kImageTga}, {"dds", gfx::kImageDds}};
    for (const auto& t : kTypes) {
        if (ext == t.ext) {
            *format = t.format;
            return true;
        }
    }
    return false;
}

}  // namespace

D2DRAW* CurrentContext() {
    return current_context;
}
void SetCurrentContext(D2DRAW* context) {
    current_context = context;
}

// ---- display modes ------------------------------------------------------------------------

bool DisplayModeChooser::HasAspect(const gfx::DisplayMode& m) const {
    return static_cast<uint64_t>(m.width) * height_ == static_cast<uint64_t>(m.height) * width_;
}

void DisplayModeChooser::Offer(const gfx::DisplayMode& m) {
    const bool aspect = HasAspect(m);
    const bool choiceAspect = chosen_ && HasAspect(mode_);
    bool take;
    if (aspect) {
        take =
            !choiceAspect || (m.width >= width_ && (mode_.width < width_ || m.width < mode_.width));
    } else {
        take = !choiceAspect && m.width >= width_ && m.height >= height_ &&
               (!chosen_ || static_cast<uint64_t>(m.width) + m.height <
                                static_cast<uint64_t>(mode_.width) + mode_.height);
    }
    if (take) {
        mode_ = m;
        chosen_ = true;
    }
}

// ---- the context --------------------------------------------------------------------------

D2DRAW::D2DRAW(Platform& platform) : platform_(platform) {
    FillMissingPorts(platform_);
}

D2DRAW::~D2DRAW() {
    // The informed objects let go first: the control manager's hook must be off the window
    // before anything a message would reach (controls, fonts, the device) goes, and a later
    // context over the same window must find the host's own procedure there. They hold device
    // resources, so they are deleted while the device exists.
    informed_.DeleteAll();
    batch_.Empty();
    textures_.ReleaseAll();
    if (device_) {
        device_->SetTexture(0, nullptr);
        device_->Release();
        device_ = nullptr;
    }
    if (d3d_) {
        d3d_->Release();
        d3d_ = nullptr;
    }
}

void D2DRAW::AppendMessage(const char* text) {
    messages_.Append(text);
    // Also to the debugger, so a host developer can see why a set-up failed.
    platform_.debug->Write(text);
}

bool D2DRAW::Init(WindowHandle hostWindow, int32_t width, int32_t height, bool full) {
    // Direct3D takes any handle and makes a device that later breaks on release; a set-up
    // without a live window fails here, before anything is made.
    if (!platform_.windows->IsWindow(hostWindow))
        return false;
    d3d_ = platform_.graphics->Create(gfx::kSdkVersion);
    if (!d3d_)
        return false;
    if (!SetupDevice(hostWindow, width, height, full))
        return false;
    if (!textures_.device)
        textures_.device = device_;
    ApplyRenderStates();
    scaled_ = (presentParams_.BackBufferWidth == static_cast<uint32_t>(logicalWidth_) &&
               presentParams_.BackBufferHeight == static_cast<uint32_t>(logicalHeight_))
                  ? 0
                  : 1;
    return true;
}

bool D2DRAW::SetupDevice(WindowHandle hostWindow, int32_t width, int32_t height, bool full) {
    WindowSystem* windows = platform_.windows;
    presentParams_ = gfx::PresentParams{};
    hasStencil_ = 0;

    uint32_t adapterFormat;
    if (d3d_->CheckDeviceType(gfx::kAdapterDefault, gfx::kDevTypeHal, gfx::kFmtX8R8G8B8,
                              gfx::kFmtA8R8G8B8, true) >= 0) {
        adapterFormat = gfx::kFmtX8R8G8B8;
    } else if (d3d_->CheckDeviceType(gfx::kAdapterDefault, gfx::kDevTypeHal, gfx::kFmtA8R8G8B8,
                                     gfx::kFmtA8R8G8B8, true) >= 0) {
        adapterFormat = gfx::kFmtA8R8G8B8;
    } else {
        AppendMessage(kMsgNoFormatPair);
        return false;
    }
    presentParams_.BackBufferFormat = gfx::kFmtA8R8G8B8;

    DisplayModeChooser chooser(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    const uint32_t modeCount = d3d_->GetAdapterModeCount(gfx::kAdapterDefault, adapterFormat);
    for (uint32_t i = 0; i < modeCount; ++i) {
        gfx::DisplayMode m{};
        d3d_->EnumAdapterModes(gfx::kAdapterDefault, adapterFormat, i, &m);
        chooser.Offer(m);
    }
    if (!chooser.chosen()) {
        AppendMessage(kMsgNoDisplayMode);
        return false;
    }
    mode_ = chooser.mode();

    presentParams_.Windowed = 1;
    if (full) {
        Rect r{};
        windows->GetWindowRect(hostWindow, &r);
        savedLeft_ = r.left;
        savedTop_ = r.top;
        presentParams_.Windowed = 0;
        presentParams_.FullScreen_RefreshRateInHz = mode_.refreshRate;
        windows->SetWindowStyle(hostWindow, kWsPopup);
        windows->SetWindowPos(hostWindow, nullptr, 0, 0, 0, 0, kFullScreenSwpFlags);
        fullScreen_ = 1;
    }

    presentParams_.hDeviceWindow = hostWindow;
    presentParams_.BackBufferFormat = mode_.format;
    presentParams_.BackBufferWidth = mode_.width;
    presentParams_.BackBufferHeight = mode_.height;
    presentParams_.PresentationInterval = 0;
    presentParams_.BackBufferCount = 0;
    presentParams_.EnableAutoDepthStencil = 1;

    size_t taken = 0;
    for (; taken < sizeof kDepthFormats / sizeof kDepthFormats[0]; ++taken) {
        const uint32_t f = kDepthFormats[taken];
        if (d3d_->CheckDeviceFormat(gfx::kAdapterDefault, gfx::kDevTypeHal, adapterFormat,
                                    gfx::kUsageDepthStencil, gfx::kRTypeSurface, f) >= 0 &&
            d3d_->CheckDepthStencilMatch(gfx::kAdapterDefault, gfx::kDevTypeHal, adapterFormat,
                                         gfx::kFmtA8R8G8B8, f) >= 0) {
            break;
        }
    }
    if (taken == sizeof kDepthFormats / sizeof kDepthFormats[0]) {
        AppendMessage(kMsgNoDepthFormat);
        return false;
    }
    presentParams_.AutoDepthStencilFormat = kDepthFormats[taken];
    if (taken >= kFirstStencilless) {
        AppendMessage(kMsgNoStencil);
    } else {
        hasStencil_ = 1;
    }

    presentParams_.SwapEffect = gfx::kSwapEffectDiscard;

    if (device_) {
        device_->Release();
        device_ = nullptr;
    }

    if (d3d_->CreateDevice(gfx::kAdapterDefault, gfx::kDevTypeHal, hostWindow,
                           gfx::kCreateHardwareVertexProcessing, &presentParams_, &device_) >= 0 &&
        device_) {
        AppendMessage(kMsgHalHardware);
    } else if (d3d_->CreateDevice(gfx::kAdapterDefault, gfx::kDevTypeHal, hostWindow,
                                  gfx::kCreateSoftwareVertexProcessing, &presentParams_,
                                  &device_) >= 0 &&
               device_) {
        AppendMessage(kMsgHalSoftware);
    } else if (d3d_->CreateDevice(gfx::kAdapterDefault, gfx::kDevTypeRef, hostWindow,
                                  gfx::kCreateSoftwareVertexProcessing, &presentParams_,
                                  &device_) >= 0 &&
               device_) {
        AppendMessage(kMsgReference);
        AppendMessage(kMsgSlow);
    } else {
        device_ = nullptr;
        return false;
    }

    logicalWidth_ = width;
    logicalHeight_ = height;
    window_ = hostWindow;
    device_->SetRenderState(gfx::kRsZEnable, gfx::kZbTrue);
    return true;
}

void D2DRAW::ApplyRenderStates() {
    device_->SetFVF(gfx::kFvfXyzRhwDiffuseTex1);
    device_->SetRenderState(gfx::kRsLighting, 0);
    device_->SetRenderState(gfx::kRsCullMode, gfx::kCullNone);
    device_->SetRenderState(gfx::kRsAlphaBlendEnable, 1);
    device_->SetRenderState(gfx::kRsStencilEnable, 0);
    device_->SetTextureStageState(0, gfx::kTssAlphaOp, gfx::kTopModulate);
    device_->SetTextureStageState(0, gfx::kTssAlphaArg1, gfx::kTaTexture);
    device_->SetTextureStageState(0, gfx::kTssAlphaArg2, gfx::kTaDiffuse);
    device_->SetTextureStageState(0, gfx::kTssColorOp, gfx::kTopModulate);
    device_->SetTextureStageState(0, gfx::kTssColorArg1, gfx::kTaTexture);
    device_->SetTextureStageState(0, gfx::kTssColorArg2, gfx::kTaDiffuse);
    blendMode_ = 0;
    colour_ = 0xFFFFFFFFu;
}

void D2DRAW::Invalidate() {
    // Default-pool resources make a reset fail: the informed objects let theirs go, and the
    // queued quads are dropped with the references they held.
    informed_.ReleaseDefaultPool();
    batch_.Empty();
}

bool D2DRAW::Restore() {
    // A reset over a window the host has destroyed leaves a device that breaks when it is
    // released: the frame stays lost instead.
    if (!device_ || !platform_.windows->IsWindow(window_))
        return true;
    if (device_->Reset(&presentParams_) < 0)
        return true;
    ApplyRenderStates();
    return false;
}

bool D2DRAW::ToggleFullScreen() {
    WindowSystem* windows = platform_.windows;
    presentParams_.Windowed ^= 1;
    fullScreen_ ^= 1;
    if (fullScreen_) {
        Rect r{};
        windows->GetWindowRect(window_, &r);
        savedLeft_ = r.left;
        savedTop_ = r.top;
        presentParams_.BackBufferWidth = mode_.width;
        presentParams_.BackBufferHeight = mode_.height;
        presentParams_.FullScreen_RefreshRateInHz = mode_.refreshRate;
        windows->SetWindowStyle(window_, kWsPopup);
        windows->SetWindowPos(window_, nullptr, 0, 0, 0, 0, kFullScreenSwpFlags);
    } else {
        Rect r{0, 0, logicalWidth_, logicalHeight_};
        presentParams_.FullScreen_RefreshRateInHz = 0;
        windows->AdjustWindowRect(&r, kWsCaptionSysMenuMinimize, false);
        windows->SetWindowPos(window_, HwndNoTopMost(), savedLeft_, savedTop_, r.right - r.left,
                              r.bottom - r.top, kSwpNoRedraw);
        windows->SetWindowStyle(window_, kWsCaptionSysMenuMinimize);
        windows->SetWindowPos(window_, nullptr, 0, 0, 0, 0, kFullScreenSwpFlags);
        windows->ShowWindow(window_, kSwShow);
    }
    Invalidate();
    return !Restore();
}

HResult D2DRAW::StartDraw(uint32_t clearColour) {
    const HResult hr = device_->BeginScene();
    // Without a stencil part the stencil flag would make the clear fail.
    const uint32_t flags =
        gfx::kClearTarget | gfx::kClearZBuffer | (hasStencil_ ? gfx::kClearStencil : 0u);
    device_->Clear(0, nullptr, flags, clearColour, 1.0f, 0);
    return hr;
}

bool D2DRAW::EndDraw() {
    GExecute();
    informed_.EndFramePass();
    device_->EndScene();
    SaveScreenshotIfRequested();
    if (device_->Present() < 0) {
        Invalidate();
        if (Restore())
            return false;
    }
    return true;
}

int32_t D2DRAW::GLoad(const char* fileName, int32_t slot) {
    return textures_.LoadFile(*platform_.graphics, fileName, slot);
}

int32_t D2DRAW::GLoadMem(const void* data, uint32_t size, int32_t slot) {
    return textures_.LoadMemory(*platform_.graphics, data, size, slot);
}

bool D2DRAW::RequestScreenshot(const char* fileName) {
    uint32_t format;
    if (!fileName || !*fileName || !ImageFormatFor(fileName, &format) ||
        !platform_.graphics->CanSaveImage(format))
        return false;
    screenshotPath_ = fileName;
    screenshotFormat_ = format;
    return true;
}

void D2DRAW::SaveScreenshotIfRequested() {
    if (screenshotPath_.empty())
        return;
    const std::string path = std::move(screenshotPath_);
    screenshotPath_.clear();
    if (device_->SaveBackBuffer(path.c_str(), screenshotFormat_) < 0) {
        platform_.debug->Write(("tavro: cannot save the frame to " + path + "\n").c_str());
    }
}

Point D2DRAW::ClientToLogical(Point client) {
    Rect r{};
    if (!platform_.windows->GetClientRect(window_, &r))
        return client;
    const int32_t cw = r.right;
    const int32_t ch = r.bottom;
    if (cw == 0 || ch == 0)
        return client;  // a minimised window
    // 64-bit products: a large point times the logical size would overflow 32 bits.
    return Point{static_cast<int32_t>(static_cast<int64_t>(client.x) * logicalWidth_ / cw),
                 static_cast<int32_t>(static_cast<int64_t>(client.y) * logicalHeight_ / ch)};
}

}  // namespace tavro
