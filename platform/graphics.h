// Direct3D 9 and the D3DX texture loaders, with their call shapes and numeric values kept so the
// exact call sequences of the drawing core can be checked against the fake.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace tavro::gfx {

// D3DFORMAT values.
enum : uint32_t {
    kFmtUnknown = 0,
    kFmtA8R8G8B8 = 21,
    kFmtX8R8G8B8 = 22,
    kFmtD32 = 71,
    kFmtD15S1 = 73,
    kFmtD24S8 = 75,
    kFmtD24X8 = 77,
    kFmtD24X4S4 = 79,
    kFmtD16 = 80,
};

// D3DDEVTYPE.
enum : uint32_t { kDevTypeHal = 1, kDevTypeRef = 2 };

constexpr uint32_t kSdkVersion = 32;  // D3D_SDK_VERSION
constexpr uint32_t kAdapterDefault = 0;

constexpr uint32_t kUsageDepthStencil = 0x2;  // D3DUSAGE_DEPTHSTENCIL
constexpr uint32_t kUsageDynamic = 0x200;     // D3DUSAGE_DYNAMIC
constexpr uint32_t kRTypeSurface = 1;         // D3DRTYPE_SURFACE
constexpr uint32_t kRTypeTexture = 3;         // D3DRTYPE_TEXTURE
constexpr uint32_t kPoolDefault = 0;
constexpr uint32_t kPoolManaged = 1;
constexpr uint32_t kSwapEffectDiscard = 1;
constexpr uint32_t kCreateSoftwareVertexProcessing = 0x20;
constexpr uint32_t kCreateHardwareVertexProcessing = 0x40;
constexpr uint32_t kLockDiscard = 0x2000;

// D3DCLEAR flags.
constexpr uint32_t kClearTarget = 1;
constexpr uint32_t kClearZBuffer = 2;
constexpr uint32_t kClearStencil = 4;

// D3DRENDERSTATETYPE values the library sets.
enum : uint32_t {
    kRsZEnable = 7,
    kRsSrcBlend = 19,
    kRsDestBlend = 20,
    kRsCullMode = 22,
    kRsAlphaBlendEnable = 27,
    kRsStencilEnable = 52,
    kRsLighting = 137,
};

// D3DTEXTURESTAGESTATETYPE, D3DTEXTUREOP and D3DTA values.
enum : uint32_t {
    kTssColorOp = 1,
    kTssColorArg1 = 2,
    kTssColorArg2 = 3,
    kTssAlphaOp = 4,
    kTssAlphaArg1 = 5,
    kTssAlphaArg2 = 6,
};
enum : uint32_t { kTopSelectArg2 = 3, kTopModulate = 4 };
enum : uint32_t { kTaDiffuse = 0, kTaTexture = 2 };

// D3DBLEND values.
enum : uint32_t {
    kBlendZero = 1,
    kBlendOne = 2,
    kBlendSrcAlpha = 5,
    kBlendInvSrcAlpha = 6,
};

constexpr uint32_t kCullNone = 1;
constexpr uint32_t kZbTrue = 1;
constexpr uint32_t kFvfXyzRhwDiffuseTex1 = 0x144;

// D3DPRIMITIVETYPE and D3DFORMAT for indices.
enum : uint32_t { kPtTriangleList = 4 };
constexpr uint32_t kFmtIndex16 = 101;

// D3DX.
constexpr uint32_t kD3dxDefault = 0xFFFFFFFFu;
constexpr uint32_t kD3dxFilterNone = 1;
constexpr uint32_t kD3dxFilterLinear = 3;

// D3DXIMAGE_FILEFORMAT values for saving.
enum : uint32_t { kImageBmp = 0, kImageJpg = 1, kImageTga = 2, kImagePng = 3, kImageDds = 4 };

// D3DDISPLAYMODE.
struct DisplayMode {
    uint32_t width;
    uint32_t height;
    uint32_t refreshRate;
    uint32_t format;
};

// D3DPRESENT_PARAMETERS.
struct PresentParams {
    uint32_t BackBufferWidth;
    uint32_t BackBufferHeight;
    uint32_t BackBufferFormat;
    uint32_t BackBufferCount;
    uint32_t MultiSampleType;
    uint32_t MultiSampleQuality;
    uint32_t SwapEffect;
    WindowHandle hDeviceWindow;
    int32_t Windowed;
    int32_t EnableAutoDepthStencil;
    uint32_t AutoDepthStencilFormat;
    uint32_t Flags;
    uint32_t FullScreen_RefreshRateInHz;
    uint32_t PresentationInterval;
};

// D3DSURFACE_DESC, the fields the library reads.
struct SurfaceDesc {
    uint32_t format;
    uint32_t width;
    uint32_t height;
};

// D3DLOCKED_RECT.
struct LockedRect {
    int32_t pitch;
    void* bits;
};

// The D3DX load parameters that are not the source.
struct TextureLoadParams {
    uint32_t width;
    uint32_t height;
    uint32_t mipLevels;
    uint32_t usage;
    uint32_t format;
    uint32_t pool;
    uint32_t filter;
    uint32_t mipFilter;
    uint32_t colourKey;
};

// What D3DXIMAGE_INFO tells of the source: the image's own size, before it is rounded up to the
// texture's.
struct ImageInfo {
    uint32_t width = 0;
    uint32_t height = 0;
};

// Reference-counted like COM objects: Release() drops one reference and destroys the object at
// zero, returning the count that remains.
class Texture {
  public:
    // Takes one more reference (the sprite batch holds the textures of its queued quads).
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    virtual HResult GetLevelDesc(uint32_t level, SurfaceDesc* desc) = 0;
    virtual HResult LockRect(uint32_t level, LockedRect* locked, const Rect* rect,
                             uint32_t flags) = 0;
    virtual HResult UnlockRect(uint32_t level) = 0;

  protected:
    virtual ~Texture() = default;
};

class Device {
  public:
    virtual uint32_t Release() = 0;
    virtual HResult Reset(PresentParams* params) = 0;
    virtual HResult BeginScene() = 0;
    virtual HResult EndScene() = 0;
    // Present(NULL, NULL, NULL, NULL).
    virtual HResult Present() = 0;
    virtual HResult Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t colour,
                          float z, uint32_t stencil) = 0;
    virtual HResult SetRenderState(uint32_t state, uint32_t value) = 0;
    virtual HResult SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) = 0;
    virtual HResult SetFVF(uint32_t fvf) = 0;
    virtual HResult SetTexture(uint32_t stage, Texture* texture) = 0;
    virtual HResult DrawIndexedPrimitiveUP(uint32_t type, uint32_t minVertexIndex,
                                           uint32_t vertexCount, uint32_t primitiveCount,
                                           const void* indices, uint32_t indexFormat,
                                           const void* vertices, uint32_t stride) = 0;
    virtual HResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                  uint32_t format, uint32_t pool, Texture** texture) = 0;
    // Copies the current back buffer to system memory and saves it as an image file.
    virtual HResult SaveBackBuffer(const char* path, uint32_t imageFormat) = 0;

  protected:
    virtual ~Device() = default;
};

// IDirect3D9.
class Direct3D {
  public:
    virtual uint32_t Release() = 0;
    virtual HResult CheckDeviceType(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat,
                                    uint32_t backBufferFormat, bool windowed) = 0;
    virtual uint32_t GetAdapterModeCount(uint32_t adapter, uint32_t format) = 0;
    virtual HResult EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index,
                                     DisplayMode* mode) = 0;
    virtual HResult CheckDeviceFormat(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat,
                                      uint32_t usage, uint32_t resourceType,
                                      uint32_t checkFormat) = 0;
    virtual HResult CheckDepthStencilMatch(uint32_t adapter, uint32_t deviceType,
                                           uint32_t adapterFormat, uint32_t renderTargetFormat,
                                           uint32_t depthStencilFormat) = 0;
    virtual HResult CreateDevice(uint32_t adapter, uint32_t deviceType, WindowHandle focusWindow,
                                 uint32_t behaviourFlags, PresentParams* params,
                                 Device** device) = 0;

  protected:
    virtual ~Direct3D() = default;
};

// Direct3DCreate9 and the D3DX texture loaders.
class Graphics {
  public:
    virtual ~Graphics() = default;
    virtual Direct3D* Create(uint32_t sdkVersion) = 0;  // null on failure
    // `info` (may be null) receives the source's size when the texture is made.
    virtual HResult CreateTextureFromFile(Device* device, const char* fileName,
                                          const TextureLoadParams& params, Texture** texture,
                                          ImageInfo* info) = 0;
    virtual HResult CreateTextureFromMemory(Device* device, const void* data, uint32_t size,
                                            const TextureLoadParams& params, Texture** texture,
                                            ImageInfo* info) = 0;
    // Whether Device::SaveBackBuffer can write this kImage* format here (the D3DX writers are
    // not always there).
    virtual bool CanSaveImage(uint32_t /*imageFormat*/) { return true; }
};

}  // namespace tavro::gfx
