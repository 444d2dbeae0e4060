#include "draw/context.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/null_ports.h"

namespace tavro {

namespace {

D2DRAW* current_context = nullptr;

// What a loader's failure means to the host, by the HRESULTs Windows and D3DX give.
const char* LoaderReason(HResult hr) {
    switch (static_cast<uint32_t>(hr)) {
        case 0x80070002u:  // ERROR_FILE_NOT_FOUND
        case 0x80070003u:  // ERROR_PATH_NOT_FOUND
            return "the file does not exist";
        case 0x80070005u:  // ERROR_ACCESS_DENIED
        case 0x80070020u:  // ERROR_SHARING_VIOLATION
            return "the file cannot be opened";
        case 0x8007000Eu:  // E_OUTOFMEMORY
        case 0x8876017Cu:  // D3DERR_OUTOFVIDEOMEMORY
            return "out of memory";
        case 0x88760B59u:  // D3DXERR_INVALIDDATA
            return "not an image that can be read (corrupt, truncated or of an unknown format)";
        default:
            return "the image cannot be read or made into a texture";
    }
}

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
    if (device_) {
        device_->Release();
        device_ = nullptr;
    }
    const DeviceSetup setup =
        ChooseDevice(*d3d_, *platform_.windows, DeviceRequest{hostWindow, width, height, full});
    device_ = setup.device;  // owned before anything below can throw
    presentParams_ = setup.presentParams;
    mode_ = setup.mode;
    hasStencil_ = setup.hasStencil ? 1 : 0;
    if (setup.fullScreen) {
        savedLeft_ = setup.savedPosition.x;
        savedTop_ = setup.savedPosition.y;
        fullScreen_ = 1;
    }
    for (size_t i = 0; i < setup.messageCount; ++i)
        AppendMessage(setup.messages[i]);
    if (!device_)
        return false;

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
    WindowSystem& windows = *platform_.windows;
    presentParams_.Windowed ^= 1;
    fullScreen_ ^= 1;
    if (fullScreen_) {
        const Point saved = PlaceFullScreen(windows, window_);
        savedLeft_ = saved.x;
        savedTop_ = saved.y;
        presentParams_.BackBufferWidth = mode_.width;
        presentParams_.BackBufferHeight = mode_.height;
        presentParams_.FullScreen_RefreshRateInHz = mode_.refreshRate;
    } else {
        presentParams_.FullScreen_RefreshRateInHz = 0;
        PlaceWindowed(windows, window_, Point{savedLeft_, savedTop_}, logicalWidth_,
                      logicalHeight_);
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

bool D2DRAW::GLoad(const char* fileName, int32_t slot) {
    const LoadOutcome outcome = textures_.LoadFile(*platform_.graphics, fileName, slot);
    if (outcome.error == LoadError::kNone)
        return true;
    char what[300];
    if (fileName)
        std::snprintf(what, sizeof what, "\"%.260s\"", fileName);
    else
        std::snprintf(what, sizeof what, "a file");
    ReportLoadFailure(what, "no file name", outcome);
    return false;
}

bool D2DRAW::GLoadMem(const void* data, uint32_t size, int32_t slot) {
    const LoadOutcome outcome = textures_.LoadMemory(*platform_.graphics, data, size, slot);
    if (outcome.error == LoadError::kNone)
        return true;
    ReportLoadFailure("the image in memory", "no data", outcome);
    return false;
}

// One line a host developer can act on, written without allocating: the load may have failed
// for want of memory.
void D2DRAW::ReportLoadFailure(const char* what, const char* noSource, const LoadOutcome& outcome) {
    char reason[96];
    switch (outcome.error) {
        case LoadError::kBadSlot:
            std::snprintf(reason, sizeof reason, "%d is not a slot number", outcome.slot);
            break;
        case LoadError::kNoSource:
            std::snprintf(reason, sizeof reason, "%s", noSource);
            break;
        case LoadError::kNoDevice:
            std::snprintf(reason, sizeof reason, "no device");
            break;
        case LoadError::kNoMemory:
            std::snprintf(reason, sizeof reason, "no memory for a table of %lld slots",
                          static_cast<long long>(outcome.slot) + 1);
            break;
        default:
            std::snprintf(reason, sizeof reason, "%s (0x%08X)", LoaderReason(outcome.result),
                          static_cast<unsigned>(outcome.result));
            break;
    }
    char line[512];
    if (outcome.error == LoadError::kBadSlot || outcome.slot < 0) {
        std::snprintf(line, sizeof line, "tavro: cannot load %s: %s\n", what, reason);
    } else {
        std::snprintf(line, sizeof line, "tavro: cannot load %s into slot %d: %s\n", what,
                      outcome.slot, reason);
    }
    platform_.debug->Write(line);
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
