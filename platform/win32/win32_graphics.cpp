// Each port object wraps one COM interface and forwards its calls; the wrapper lives exactly as
// long as the reference count of the interface it holds.
#include "platform/win32/win32_graphics.h"

#include <d3d9.h>

#include <new>
#include <vector>

#include "platform/images/dds.h"
#include "platform/win32/d3dx_library.h"
#include "platform/win32/texture_fallback.h"

namespace tavro::win32 {

namespace {

// Starts from a zeroed structure and copies the fields by name, so the port's structure need not
// share Direct3D's layout. Reset and CreateDevice pass the result to Direct3D, which may change
// it, and then use FromD3d to carry the changes back.
D3DPRESENT_PARAMETERS ToD3d(const gfx::PresentParams& p) {
    D3DPRESENT_PARAMETERS d{};
    d.BackBufferWidth = p.BackBufferWidth;
    d.BackBufferHeight = p.BackBufferHeight;
    d.BackBufferFormat = static_cast<D3DFORMAT>(p.BackBufferFormat);
    d.BackBufferCount = p.BackBufferCount;
    d.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(p.MultiSampleType);
    d.MultiSampleQuality = p.MultiSampleQuality;
    d.SwapEffect = static_cast<D3DSWAPEFFECT>(p.SwapEffect);
    d.hDeviceWindow = static_cast<HWND>(p.hDeviceWindow);
    d.Windowed = p.Windowed;
    d.EnableAutoDepthStencil = p.EnableAutoDepthStencil;
    d.AutoDepthStencilFormat = static_cast<D3DFORMAT>(p.AutoDepthStencilFormat);
    d.Flags = p.Flags;
    d.FullScreen_RefreshRateInHz = p.FullScreen_RefreshRateInHz;
    d.PresentationInterval = p.PresentationInterval;
    return d;
}

// Direct3D may adjust the parameters it was given (a zero back-buffer count, say).
void FromD3d(const D3DPRESENT_PARAMETERS& d, gfx::PresentParams* p) {
    // Only the back buffer's size, format and count are copied; the other fields of p keep what
    // the caller asked for. A windowed request for 0 by 0, for example, comes back with the size
    // of the window's client area.
    p->BackBufferWidth = d.BackBufferWidth;
    p->BackBufferHeight = d.BackBufferHeight;
    p->BackBufferFormat = static_cast<uint32_t>(d.BackBufferFormat);
    p->BackBufferCount = d.BackBufferCount;
}

// Takes over the reference its creator received, without an AddRef of its own. An instance must
// come from new, because Release ends with delete this; the private destructor keeps one from
// being put on the stack.
class Win32Texture : public gfx::Texture {
  public:
    explicit Win32Texture(IDirect3DTexture9* texture) : texture_(texture) {}
    // Lends the pointer without adding a reference, so it must not be released by whoever asks for
    // it.
    IDirect3DTexture9* get() const { return texture_; }

    uint32_t AddRef() override { return texture_->AddRef(); }
    uint32_t Release() override {
        // The count is kept in a local because no member may be touched once the wrapper is
        // deleted. With two references, the first Release returns 1 and leaves the wrapper alone;
        // the second returns 0 and deletes it.
        const ULONG left = texture_->Release();
        if (left == 0)
            delete this;
        return left;
    }
    HResult GetLevelDesc(uint32_t level, gfx::SurfaceDesc* desc) override {
        D3DSURFACE_DESC d{};
        const HRESULT hr = texture_->GetLevelDesc(level, &d);
        // desc may be null, and it is left as it was when the call fails.
        if (SUCCEEDED(hr) && desc)
            *desc = gfx::SurfaceDesc{static_cast<uint32_t>(d.Format), d.Width, d.Height};
        return hr;
    }
    HResult LockRect(uint32_t level, gfx::LockedRect* locked, const Rect* rect,
                     uint32_t flags) override {
        D3DLOCKED_RECT l{};
        RECT r{};
        if (rect)
            r = RECT{rect->left, rect->top, rect->right, rect->bottom};
        // A null rect has to stay null, since that is how Direct3D is told to lock the whole
        // level; passing the zeroed r would ask for an empty rectangle instead. The address handed
        // back in locked is good until UnlockRect is called for the same level.
        const HRESULT hr = texture_->LockRect(level, &l, rect ? &r : nullptr, flags);
        if (SUCCEEDED(hr) && locked)
            *locked = gfx::LockedRect{l.Pitch, l.pBits};
        return hr;
    }
    HResult UnlockRect(uint32_t level) override { return texture_->UnlockRect(level); }

  private:
    ~Win32Texture() override = default;
    IDirect3DTexture9* texture_;
};

// The cast is unchecked, so the texture must be one wrapped by this code. Null passes through as
// null, which lets SetTexture clear a stage.
IDirect3DTexture9* Unwrap(gfx::Texture* texture) {
    return texture ? static_cast<Win32Texture*>(texture)->get() : nullptr;
}

// Owns one device reference under the same rules as Win32Texture. Textures leave CreateTexture
// wrapped and come back through Unwrap in SetTexture, so callers do not handle the Direct3D
// interfaces themselves.
class Win32Device : public gfx::Device {
  public:
    explicit Win32Device(IDirect3DDevice9* device) : device_(device) {}
    IDirect3DDevice9* get() const { return device_; }

    uint32_t Release() override {
        const ULONG left = device_->Release();
        if (left == 0)
            delete this;
        return left;
    }
    // params must not be null. It is rewritten only on success, so after a failure it still holds
    // the request and can be used to try again. Direct3D refuses the reset while textures in its
    // default pool are still held.
    HResult Reset(gfx::PresentParams* params) override {
        D3DPRESENT_PARAMETERS d = ToD3d(*params);
        const HRESULT hr = device_->Reset(&d);
        if (SUCCEEDED(hr))
            FromD3d(d, params);
        return hr;
    }
    HResult BeginScene() override { return device_->BeginScene(); }
    HResult EndScene() override { return device_->EndScene(); }
    // The four nulls mean the whole back buffer, the whole client area, the device's own window
    // and no dirty region.
    HResult Present() override { return device_->Present(nullptr, nullptr, nullptr, nullptr); }
    HResult Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t colour, float z,
                  uint32_t stencil) override {
        // Rect is read in place as D3DRECT, so its fields must stay four 32-bit integers in the
        // order left, top, right, bottom. A count of 0 with null rects clears the whole target.
        return device_->Clear(count, reinterpret_cast<const D3DRECT*>(rects), flags, colour, z,
                              stencil);
    }
    HResult SetRenderState(uint32_t state, uint32_t value) override {
        return device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), value);
    }
    HResult SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override {
        return device_->SetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(type),
                                             value);
    }
    HResult SetFVF(uint32_t fvf) override { return device_->SetFVF(fvf); }
    HResult SetTexture(uint32_t stage, gfx::Texture* texture) override {
        return device_->SetTexture(stage, Unwrap(texture));
    }
    HResult DrawIndexedPrimitiveUP(uint32_t type, uint32_t minVertexIndex, uint32_t vertexCount,
                                   uint32_t primitiveCount, const void* indices,
                                   uint32_t indexFormat, const void* vertices,
                                   uint32_t stride) override {
        // Indices and vertices are read from the caller's memory during the call, so the arrays
        // may be reused afterwards. Direct3D also drops its current index buffer and stream 0
        // source here.
        return device_->DrawIndexedPrimitiveUP(
            static_cast<D3DPRIMITIVETYPE>(type), minVertexIndex, vertexCount, primitiveCount,
            indices, static_cast<D3DFORMAT>(indexFormat), vertices, stride);
    }
    HResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                          uint32_t format, uint32_t pool, gfx::Texture** texture) override {
        if (!texture)
            return E_POINTER;
        *texture = nullptr;
        IDirect3DTexture9* t = nullptr;
        const HRESULT hr =
            device_->CreateTexture(width, height, levels, usage, static_cast<D3DFORMAT>(format),
                                   static_cast<D3DPOOL>(pool), &t, nullptr);
        // A success code without a texture is turned into E_FAIL, so a caller that sees success
        // can count on a non-null pointer.
        if (FAILED(hr) || !t)
            return FAILED(hr) ? hr : E_FAIL;
        *texture = new Win32Texture(t);
        return hr;
    }
    // Copies the render target into system memory, where it can be read, and writes that copy to
    // path. It takes whatever is set as target 0, so it must run while the back buffer is the
    // current target.
    HResult SaveBackBuffer(const char* path, uint32_t imageFormat) override {
        IDirect3DSurface9* target = nullptr;
        HRESULT hr = device_->GetRenderTarget(0, &target);
        if (FAILED(hr))
            return hr;
        D3DSURFACE_DESC desc{};
        target->GetDesc(&desc);
        IDirect3DSurface9* copy = nullptr;
        // GetRenderTargetData needs a system-memory surface of exactly the target's size and
        // format, so both are taken from its description. It does not accept a multisampled
        // target; that failure is returned to the caller.
        hr = device_->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                  D3DPOOL_SYSTEMMEM, &copy, nullptr);
        // Each step runs only if the one before succeeded, so hr keeps the first failure while
        // control still reaches the releases below.
        if (SUCCEEDED(hr))
            hr = device_->GetRenderTargetData(target, copy);
        if (SUCCEEDED(hr)) {
            if (const D3dxFunctions* d3dx = D3dx()) {
                hr = d3dx->saveSurfaceToFile(path, static_cast<D3DXIMAGE_FILEFORMAT>(imageFormat),
                                             copy, nullptr, nullptr);
            } else {
                hr = SaveSurfaceWithoutD3dx(copy, path, imageFormat);
            }
        }
        // copy is still null if the surface could not be created.
        if (copy)
            copy->Release();
        // GetRenderTarget added a reference. Keeping it would hold on to the back buffer and make
        // a later Reset fail.
        target->Release();
        return hr;
    }

  private:
    ~Win32Device() override = default;
    IDirect3DDevice9* device_;
};

// As with textures, the device must be one wrapped here; null stays null and is passed on to the
// loaders.
IDirect3DDevice9* Unwrap(gfx::Device* device) {
    return device ? static_cast<Win32Device*>(device)->get() : nullptr;
}

// The start of the chain: its CreateDevice makes the Win32Device, whose CreateTexture makes the
// Win32Texture. The queries only turn the port's integers into Direct3D's enum types.
class Win32Direct3D : public gfx::Direct3D {
  public:
    explicit Win32Direct3D(IDirect3D9* d3d) : d3d_(d3d) {}

    uint32_t Release() override {
        const ULONG left = d3d_->Release();
        if (left == 0)
            delete this;
        return left;
    }
    HResult CheckDeviceType(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat,
                            uint32_t backBufferFormat, bool windowed) override {
        return d3d_->CheckDeviceType(adapter, static_cast<D3DDEVTYPE>(deviceType),
                                     static_cast<D3DFORMAT>(adapterFormat),
                                     static_cast<D3DFORMAT>(backBufferFormat), windowed);
    }
    uint32_t GetAdapterModeCount(uint32_t adapter, uint32_t format) override {
        return d3d_->GetAdapterModeCount(adapter, static_cast<D3DFORMAT>(format));
    }
    HResult EnumAdapterModes(uint32_t adapter, uint32_t format, uint32_t index,
                             gfx::DisplayMode* mode) override {
        // Zeroed first because mode is written even when the call fails. Callers must go by the
        // result, for example when index equals the mode count and so lies one past the last mode.
        D3DDISPLAYMODE m{};
        const HRESULT hr =
            d3d_->EnumAdapterModes(adapter, static_cast<D3DFORMAT>(format), index, &m);
        if (mode)
            *mode =
                gfx::DisplayMode{m.Width, m.Height, m.RefreshRate, static_cast<uint32_t>(m.Format)};
        return hr;
    }
    HResult CheckDeviceFormat(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat,
                              uint32_t usage, uint32_t resourceType,
                              uint32_t checkFormat) override {
        return d3d_->CheckDeviceFormat(
            adapter, static_cast<D3DDEVTYPE>(deviceType), static_cast<D3DFORMAT>(adapterFormat),
            usage, static_cast<D3DRESOURCETYPE>(resourceType), static_cast<D3DFORMAT>(checkFormat));
    }
    HResult CheckDepthStencilMatch(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat,
                                   uint32_t renderTargetFormat,
                                   uint32_t depthStencilFormat) override {
        return d3d_->CheckDepthStencilMatch(
            adapter, static_cast<D3DDEVTYPE>(deviceType), static_cast<D3DFORMAT>(adapterFormat),
            static_cast<D3DFORMAT>(renderTargetFormat), static_cast<D3DFORMAT>(depthStencilFormat));
    }
    HResult CreateDevice(uint32_t adapter, uint32_t deviceType, WindowHandle focusWindow,
                         uint32_t behaviourFlags, gfx::PresentParams* params,
                         gfx::Device** device) override {
        // Both pointers are checked before anything is written. From here on *device is null
        // unless creation succeeds.
        if (!device || !params)
            return E_POINTER;
        *device = nullptr;
        D3DPRESENT_PARAMETERS d = ToD3d(*params);
        IDirect3DDevice9* created = nullptr;
        const HRESULT hr =
            d3d_->CreateDevice(adapter, static_cast<D3DDEVTYPE>(deviceType),
                               static_cast<HWND>(focusWindow), behaviourFlags, &d, &created);
        if (FAILED(hr) || !created)
            return FAILED(hr) ? hr : E_FAIL;
        // Done only after success, so a failed attempt leaves params as the caller filled it and
        // the next attempt starts from the same request.
        FromD3d(d, params);
        *device = new Win32Device(created);
        return hr;
    }

  private:
    ~Win32Direct3D() override = default;
    IDirect3D9* d3d_;
};

// A DDS file too short for the size its header declares (see DdsShorterThanDeclared); false when
// it cannot be read, which D3DX then reports itself.
bool FileShorterThanDeclared(const char* fileName) {
    if (!fileName)
        return false;
    // Sharing is for reading only, so the open fails while another handle has the file open for
    // writing; that counts as unreadable and gives false.
    HANDLE file = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    uint8_t header[images::kDdsHeaderBytes];
    DWORD read = 0;
    LARGE_INTEGER size{};
    // read can be less than the buffer: a 20-byte file gives 20 for both read and size. The header
    // bytes and the full file size go in separately because only the header is loaded. A failed
    // call stops the chain and gives false.
    const bool shorter =
        ReadFile(file, header, sizeof header, &read, nullptr) && GetFileSizeEx(file, &size) &&
        images::DdsShorterThanDeclared(header, read, static_cast<uint64_t>(size.QuadPart));
    CloseHandle(file);
    return shorter;
}

// Without D3DX, and also where D3DX cannot read the image (it has no GIF or TIFF reader), the
// library's own readers and the Imaging Component get their turn; running out of memory is not
// a reason to try again.
bool ReadsWithoutD3dx(const D3dxFunctions* d3dx, HRESULT hr) {
    return !d3dx || (FAILED(hr) && hr != E_OUTOFMEMORY && hr != D3DERR_OUTOFVIDEOMEMORY);
}

// The shared ending of both loaders. It takes over t, wraps it and fills info only on success; on
// failure it relies on the caller having already set *texture to null.
HResult Loaded(HRESULT hr, IDirect3DTexture9* t, const gfx::ImageInfo& source,
               gfx::Texture** texture, gfx::ImageInfo* info) {
    if (FAILED(hr) || !t)
        return FAILED(hr) ? hr : E_FAIL;
    *texture = new (std::nothrow) Win32Texture(t);
    if (!*texture) {
        // No wrapper exists to own the reference, so it has to be dropped here or the texture
        // would leak.
        t->Release();
        return E_OUTOFMEMORY;
    }
    if (info)
        *info = source;
    return hr;
}

}  // namespace

gfx::Direct3D* Win32Graphics::Create(uint32_t sdkVersion) {
    // Gives null when the runtime does not support sdkVersion, and Create passes that on instead
    // of wrapping it.
    IDirect3D9* d3d = Direct3DCreate9(sdkVersion);
    return d3d ? new Win32Direct3D(d3d) : nullptr;
}

// Tries D3DX first, then the library's own readers if ReadsWithoutD3dx allows, and leaves the
// wrapping to Loaded. When both ways fail, the caller gets the second one's error, because hr is
// overwritten.
HResult Win32Graphics::CreateTextureFromFile(gfx::Device* device, const char* fileName,
                                             const gfx::TextureLoadParams& p,
                                             gfx::Texture** texture, gfx::ImageInfo* info) {
    if (!texture)
        return E_POINTER;
    *texture = nullptr;
    IDirect3DTexture9* t = nullptr;
    HRESULT hr = E_FAIL;
    gfx::ImageInfo source;
    const D3dxFunctions* d3dx = D3dx();
    if (d3dx && FileShorterThanDeclared(fileName)) {
        // D3DX is not called for such a file. This code is a failure but not one of the
        // out-of-memory codes, so ReadsWithoutD3dx answers true and the library's own readers get
        // the file.
        hr = D3DXERR_INVALIDDATA;
    } else if (d3dx) {
        D3DXIMAGE_INFO d3dxInfo{};
        hr = d3dx->createTextureFromFile(Unwrap(device), fileName, p.width, p.height, p.mipLevels,
                                         p.usage, static_cast<D3DFORMAT>(p.format),
                                         static_cast<D3DPOOL>(p.pool), p.filter, p.mipFilter,
                                         p.colourKey, &d3dxInfo, nullptr, &t);
        // This is the size of the image in the file, not of the texture. With D3DX_DEFAULT sizes,
        // a 100 by 60 image gets a 128 by 64 texture while info still says 100 by 60.
        source = gfx::ImageInfo{d3dxInfo.Width, d3dxInfo.Height};
    }
    if (ReadsWithoutD3dx(d3dx, hr)) {
        // Must outlive the call below, which reads from this buffer.
        FileBytes bytes;
        hr = ReadWholeFile(fileName, &bytes);
        if (SUCCEEDED(hr)) {
            hr = CreateTextureWithoutD3dx(Unwrap(device), bytes.data(), bytes.size(), p, &t,
                                          &source);
        }
    }
    return Loaded(hr, t, source, texture, info);
}

HResult Win32Graphics::CreateTextureFromMemory(gfx::Device* device, const void* data, uint32_t size,
                                               const gfx::TextureLoadParams& p,
                                               gfx::Texture** texture, gfx::ImageInfo* info) {
    if (!texture)
        return E_POINTER;
    *texture = nullptr;
    IDirect3DTexture9* t = nullptr;
    HRESULT hr = E_FAIL;
    gfx::ImageInfo source;
    const D3dxFunctions* d3dx = D3dx();
    // The whole image is already in memory, so size serves both as the bytes at hand and as the
    // total. Null data skips the check, because there is no header to look at.
    if (d3dx && data &&
        images::DdsShorterThanDeclared(static_cast<const uint8_t*>(data), size, size)) {
        hr = D3DXERR_INVALIDDATA;
    } else if (d3dx) {
        D3DXIMAGE_INFO d3dxInfo{};
        hr = d3dx->createTextureFromMemory(Unwrap(device), data, size, p.width, p.height,
                                           p.mipLevels, p.usage, static_cast<D3DFORMAT>(p.format),
                                           static_cast<D3DPOOL>(p.pool), p.filter, p.mipFilter,
                                           p.colourKey, &d3dxInfo, nullptr, &t);
        source = gfx::ImageInfo{d3dxInfo.Width, d3dxInfo.Height};
    }
    if (ReadsWithoutD3dx(d3dx, hr)) {
        hr = CreateTextureWithoutD3dx(Unwrap(device), static_cast<const uint8_t*>(data), size, p,
                                      &t, &source);
    }
    return Loaded(hr, t, source, texture, info);
}

// Follows the choice SaveBackBuffer makes: with D3DX loaded the answer is yes whatever the format,
// otherwise it depends on what the fallback can write.
bool Win32Graphics::CanSaveImage(uint32_t imageFormat) {
    return D3dx() != nullptr || CanSaveWithoutD3dx(imageFormat);
}

}  // namespace tavro::win32
