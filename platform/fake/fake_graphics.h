// A recording, deterministic Direct3D 9: every device call is logged as text in call order,
// draws keep copies of their vertices, adapter formats and modes are configurable, results can be
// scripted, and every object created is counted until its last Release.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace tavro::fake {

constexpr HResult kInvalidCall = static_cast<HResult>(0x8876086Cu);  // D3DERR_INVALIDCALL

class FakeGraphics;

class FakeTexture : public gfx::Texture {
  public:
    FakeTexture(FakeGraphics* owner, uint32_t width, uint32_t height, uint32_t levels,
                uint32_t usage, uint32_t format, uint32_t pool);
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override;
    HResult GetLevelDesc(uint32_t level, gfx::SurfaceDesc* desc) override;
    HResult LockRect(uint32_t level, gfx::LockedRect* locked, const Rect* rect,
                     uint32_t flags) override;
    HResult UnlockRect(uint32_t level) override;

    // Level 0 texel (x, y), 0xAARRGGBB.
    uint32_t Texel(uint32_t x, uint32_t y) const { return texels[y * width + x]; }

    FakeGraphics* owner;
    uint32_t refs = 1;
    uint32_t width, height, levels, usage, format, pool;
    std::vector<uint32_t> texels;  // level 0, pitch = width * 4
    bool locked = false;
    uint32_t lastLockFlags = 0;
    // The rectangle of the last lock; the whole level when it had none.
    Rect lastLockRect{};
    int locks = 0;
};

// One draw call with what the device state was when it was made.
struct FakeDraw {
    uint32_t primitiveType;
    uint32_t primitiveCount;
    std::vector<uint8_t> vertexBytes;  // every vertex the call referenced, stride 28
    std::vector<uint16_t> indices;     // the call's indices
    gfx::Texture* texture;
    uint32_t srcBlend, destBlend, colorOp, alphaOp;
};

class FakeDevice : public gfx::Device {
  public:
    explicit FakeDevice(FakeGraphics* owner);
    uint32_t AddRef() { return ++refs; }
    uint32_t Release() override;
    HResult Reset(gfx::PresentParams* params) override;
    HResult BeginScene() override;
    HResult EndScene() override;
    HResult Present() override;
    HResult Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t colour, float z,
                  uint32_t stencil) override;
    HResult SetRenderState(uint32_t state, uint32_t value) override;
    HResult SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override;
    HResult SetFVF(uint32_t fvf) override;
    HResult SetTexture(uint32_t stage, gfx::Texture* texture) override;
    HResult DrawIndexedPrimitiveUP(uint32_t type, uint32_t minVertexIndex, uint32_t vertexCount,
                                   uint32_t primitiveCount, const void* indices,
                                   uint32_t indexFormat, const void* vertices,
                                   uint32_t stride) override;
    HResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                          uint32_t format, uint32_t pool, gfx::Texture** texture) override;
    HResult SaveBackBuffer(const char* path, uint32_t imageFormat) override;

    FakeGraphics* owner;
    uint32_t refs = 1;
    std::vector<std::string> calls;  // e.g. "SetRenderState(ALPHABLENDENABLE,1)"
    std::vector<FakeDraw> draws;
    std::map<uint32_t, uint32_t> renderStates;
    std::map<uint32_t, uint32_t> stage0States;
    gfx::Texture* boundTexture = nullptr;
    gfx::PresentParams lastParams{};

    // Scripted results, consumed front first; an empty queue means success.
    std::deque<HResult> presentResults;
    std::deque<HResult> resetResults;
    std::deque<HResult> createTextureResults;
    HResult beginSceneResult = kOk;

    // A draw with the device state it is made in, its vertices and indices still to be copied.
    FakeDraw Snapshot(uint32_t type, uint32_t primitiveCount) const;

    // Calls whose name starts with prefix.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
};

// IDirect3D9 with a configurable adapter.
class FakeDirect3D : public gfx::Direct3D {
  public:
    explicit FakeDirect3D(FakeGraphics* owner);
    uint32_t Release() override;
    HResult CheckDeviceType(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat,
                            uint32_t backBufferFormat, bool windowed) override;
    uint32_t GetAdapterModeCount(uint32_t adapter, uint32_t format) override;
    HResult EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index,
                             gfx::DisplayMode* mode) override;
    HResult CheckDeviceFormat(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat,
                              uint32_t usage, uint32_t resourceType, uint32_t checkFormat) override;
    HResult CheckDepthStencilMatch(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat,
                                   uint32_t renderTargetFormat,
                                   uint32_t depthStencilFormat) override;
    HResult CreateDevice(uint32_t adapter, uint32_t deviceType, WindowHandle focusWindow,
                         uint32_t behaviourFlags, gfx::PresentParams* params,
                         gfx::Device** device) override;

    FakeGraphics* owner;
    uint32_t refs = 1;
    std::vector<std::string> calls;
};

class FakeGraphics : public gfx::Graphics {
  public:
    gfx::Direct3D* Create(uint32_t sdkVersion) override;
    HResult CreateTextureFromFile(gfx::Device* device, const char* fileName,
                                  const gfx::TextureLoadParams& params, gfx::Texture** texture,
                                  gfx::ImageInfo* info) override;
    HResult CreateTextureFromMemory(gfx::Device* device, const void* data, uint32_t size,
                                    const gfx::TextureLoadParams& params, gfx::Texture** texture,
                                    gfx::ImageInfo* info) override;

    // Adapter configuration.
    bool createFails = false;
    std::set<uint32_t> adapterFormats{gfx::kFmtX8R8G8B8};  // pass CheckDeviceType
    std::vector<gfx::DisplayMode> modes{{640, 480, 60, gfx::kFmtX8R8G8B8},
                                        {800, 600, 60, gfx::kFmtX8R8G8B8},
                                        {1024, 768, 60, gfx::kFmtX8R8G8B8}};
    std::set<uint32_t> depthFormats{gfx::kFmtD24S8, gfx::kFmtD16};
    // (device type << 8 | behaviour flags) that CreateDevice refuses.
    std::set<uint32_t> refusedDevices;

    // Images the loaders know: a file name, or the bytes of a memory block, gives an image of
    // that size in a texture of the texture size (the image's own when left 0); anything else
    // fails to load with `loadFailure`.
    struct Image {
        uint32_t width, height;
        uint32_t textureWidth = 0, textureHeight = 0;
    };
    HResult loadFailure = kFail;
    std::map<std::string, Image> images;
    std::vector<std::string> loads;  // "file:NAME" or "memory:SIZE" with the parameters
    // Scripted results of texture LockRect calls, consumed front first; empty means success.
    std::deque<HResult> lockResults;

    // Objects alive (created and not yet released to zero), by kind.
    int liveDirect3D = 0;
    int liveDevices = 0;
    int liveTextures = 0;
    int liveDefaultPoolTextures = 0;  // a reset fails while any is alive
    int Live() const { return liveDirect3D + liveDevices + liveTextures; }

    FakeDirect3D* lastDirect3D = nullptr;
    FakeDevice* lastDevice = nullptr;

  private:
    HResult MakeImage(const Image& image, const gfx::TextureLoadParams& params,
                      gfx::Texture** texture, gfx::ImageInfo* info);
};

}  // namespace tavro::fake
