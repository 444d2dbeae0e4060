/*
 * Turns image bytes into Direct3D 9 textures and surfaces into image files without D3DX. For a
 * load, CreateTextureWithoutD3dx tries the library's own readers, then the Imaging Component, and
 * passes the resulting levels to Upload. For a save, SaveSurfaceWithoutD3dx locks the surface,
 * uses the reader PixelReader chose to repack it as 24-bit rows, and passes these to SaveWithWic.
 * ReadWholeFile supplies a file's bytes in a FileBytes. No state is kept between calls, and
 * running out of memory comes back as E_OUTOFMEMORY.
 */
#include "platform/win32/texture_fallback.h"

#include <d3dx9.h>
#include <windows.h>

#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/images/texture_image.h"
#include "platform/win32/wic_codec.h"

namespace tavro::win32 {

namespace {

// The largest signed 32-bit value, so a size that passes fits both size_t in a 32-bit process and
// the DWORD that ReadFile takes.
constexpr uint64_t kMaxFileBytes = 0x7FFFFFFFu;

// When the device does not report its capabilities, the limits keep the defaults of TextureLimits.
images::TextureLimits LimitsOf(IDirect3DDevice9* device) {
    images::TextureLimits limits;
    D3DCAPS9 caps{};
    if (SUCCEEDED(device->GetDeviceCaps(&caps))) {
        limits.maxWidth = caps.MaxTextureWidth;
        limits.maxHeight = caps.MaxTextureHeight;
        limits.squareOnly = (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0;
    }
    return limits;
}

// Needs at least one level, since front() is read unchecked; the caller tests for that first. *out
// is set only on success and then holds the texture's one reference.
HRESULT Upload(IDirect3DDevice9* device, const images::TextureImage& image, uint32_t usage,
               uint32_t pool, IDirect3DTexture9** out) {
    const images::TextureLevel& top = image.levels.front();
    IDirect3DTexture9* texture = nullptr;
    HRESULT hr = device->CreateTexture(
        top.width, top.height, static_cast<UINT>(image.levels.size()), usage,
        static_cast<D3DFORMAT>(image.format), static_cast<D3DPOOL>(pool), &texture, nullptr);
    // A success code without a texture becomes E_FAIL, so that no caller takes a null texture for
    // a good one.
    if (FAILED(hr) || !texture)
        return FAILED(hr) ? hr : E_FAIL;
    for (UINT i = 0; i < image.levels.size() && SUCCEEDED(hr); ++i) {
        const images::TextureLevel& level = image.levels[i];
        D3DLOCKED_RECT locked{};
        hr = texture->LockRect(i, &locked, nullptr, 0);
        if (FAILED(hr))
            break;
        auto* bits = static_cast<uint8_t*>(locked.pBits);
        // Rows are copied one by one because the driver may pad them: with rowBytes 12 and Pitch
        // 16, row 2 goes from source offset 24 to offset 32.
        for (uint32_t r = 0; r < level.rows; ++r) {
            std::memcpy(bits + static_cast<size_t>(r) * locked.Pitch,
                        level.bytes.data() + static_cast<size_t>(r) * level.rowBytes,
                        level.rowBytes);
        }
        hr = texture->UnlockRect(i);
    }
    // A level failed to lock or unlock: the half-filled texture is released here, as the caller
    // never sees it.
    if (FAILED(hr)) {
        texture->Release();
        return hr;
    }
    *out = texture;
    return hr;
}

// One pixel of a back-buffer format as 0x00RRGGBB; false for a format it does not know.
bool PixelReader(D3DFORMAT format, uint32_t* bytesPerPixel, uint32_t (**read)(const uint8_t*)) {
    switch (format) {
        case D3DFMT_X8R8G8B8:
        case D3DFMT_A8R8G8B8:
            *bytesPerPixel = 4;
            *read = [](const uint8_t* p) {
                // These formats lie in memory as blue, green, red and then alpha or filler; the
                // fourth byte is ignored.
                return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
            };
            return true;
        case D3DFMT_R5G6B5:
            *bytesPerPixel = 2;
            *read = [](const uint8_t* p) {
                const uint32_t v = static_cast<uint32_t>(p[0] | p[1] << 8);
                // The top bits are repeated in the low ones so that full scale stays full: 31
                // becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132. Green has six bits, so it
                // shifts by 2 and 4.
                const uint32_t r = v >> 11 & 31, g = v >> 5 & 63, b = v & 31;
                return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
            };
            return true;
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
            *bytesPerPixel = 2;
            *read = [](const uint8_t* p) {
                const uint32_t v = static_cast<uint32_t>(p[0] | p[1] << 8);
                // Bit 15, alpha or filler, is masked away; all three channels have five bits here.
                const uint32_t r = v >> 10 & 31, g = v >> 5 & 31, b = v & 31;
                return (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2);
            };
            return true;
        default:
            return false;
    }
}

}  // namespace

// At least one byte is requested, so a null pointer means only that memory ran out, and an empty
// file still succeeds with size 0. The new block is taken before reset frees the old one, so both
// exist for a moment.
bool FileBytes::Allocate(size_t n) {
    bytes_.reset(static_cast<uint8_t*>(std::malloc(n ? n : 1)));
    size_ = bytes_ ? n : 0;
    return bytes_ != nullptr;
}

HRESULT ReadWholeFile(const char* fileName, FileBytes* out) {
    if (!fileName || !*fileName)
        return E_INVALIDARG;
    HANDLE file = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return HRESULT_FROM_WIN32(GetLastError());
    HRESULT hr = S_OK;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        hr = HRESULT_FROM_WIN32(GetLastError());
    } else if (static_cast<uint64_t>(size.QuadPart) > kMaxFileBytes ||
               !out->Allocate(static_cast<size_t>(size.QuadPart))) {
        hr = E_OUTOFMEMORY;
    } else {
        DWORD read = 0;
        // An empty file skips the read and succeeds with size 0. A short read is a failure, so a
        // success means that the buffer is filled to its end.
        if (out->size() != 0 && (!ReadFile(file, const_cast<uint8_t*>(out->data()),
                                           static_cast<DWORD>(out->size()), &read, nullptr) ||
                                 read != out->size())) {
            hr = E_FAIL;
        }
    }
    CloseHandle(file);
    return hr;
}

HRESULT CreateTextureWithoutD3dx(IDirect3DDevice9* device, const uint8_t* data, size_t size,
                                 const gfx::TextureLoadParams& p, IDirect3DTexture9** out,
                                 gfx::ImageInfo* source) {
    if (!device || !data || size == 0 || !out)
        return E_INVALIDARG;
    *out = nullptr;
    // Nothing here resizes, filters, converts or keys colours, so such a request gets E_NOTIMPL,
    // distinct from the D3DXERR_INVALIDDATA of an unreadable image.
    if (p.width != gfx::kD3dxDefault || p.height != gfx::kD3dxDefault ||
        p.mipLevels != gfx::kD3dxDefault || p.format != gfx::kFmtUnknown ||
        p.filter != gfx::kD3dxFilterNone || p.colourKey != 0)
        return E_NOTIMPL;
    // The readers ask for memory before they take it (images::MemoryAvailable), so an image too
    // large for it fails without an exception; the handlers are for what another thread takes
    // meanwhile.
    try {
        const images::TextureLimits limits = LimitsOf(device);
        images::TextureImage image;
        gfx::ImageInfo own;
        // The Imaging Component is tried only after the own readers decline. Its size is recorded
        // before the bitmap is fitted to the device limits, so `source` gets the image's size and
        // not the texture's.
        if (!images::TextureFromOwnFormats(data, size, limits, &image, &own)) {
            images::Bitmap bitmap;
            if (!DecodeWithWic(data, size, &bitmap))
                return D3DXERR_INVALIDDATA;
            own = gfx::ImageInfo{bitmap.width, bitmap.height};
            image = images::TextureFromBitmap(bitmap, limits);
        }
        // The image was recognised but has no levels: this is how a reader's lack of memory shows.
        if (image.levels.empty())
            return E_OUTOFMEMORY;
        const HRESULT hr = Upload(device, image, p.usage, p.pool, out);
        if (SUCCEEDED(hr) && source)
            *source = own;
        return hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::length_error&) {
        return E_OUTOFMEMORY;
    }
}

// The same three formats that SaveWithWic maps to containers; a new one has to be added in both
// places.
bool CanSaveWithoutD3dx(uint32_t imageFormat) {
    return imageFormat == gfx::kImageBmp || imageFormat == gfx::kImagePng ||
           imageFormat == gfx::kImageJpg;
}

HRESULT SaveSurfaceWithoutD3dx(IDirect3DSurface9* surface, const char* path, uint32_t imageFormat) {
    if (!CanSaveWithoutD3dx(imageFormat))
        return E_NOTIMPL;
    D3DSURFACE_DESC desc{};
    HRESULT hr = surface->GetDesc(&desc);
    if (FAILED(hr))
        return hr;
    uint32_t bytesPerPixel = 0;
    uint32_t (*read)(const uint8_t*) = nullptr;
    if (!PixelReader(desc.Format, &bytesPerPixel, &read))
        return E_NOTIMPL;
    try {
        // Three bytes a pixel, rounded up to a multiple of four: width 5 gives 15, then 18 & ~3 =
        // 16. The spare byte stays zero.
        const uint32_t stride = (desc.Width * 3 + 3) & ~3u;
        // Allocated before the lock, so a bad_alloc cannot leave the surface locked.
        std::vector<uint8_t> rows(static_cast<size_t>(stride) * desc.Height);
        D3DLOCKED_RECT locked{};
        hr = surface->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        if (FAILED(hr))
            return hr;
        for (uint32_t y = 0; y < desc.Height; ++y) {
            const uint8_t* src =
                static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
            uint8_t* dst = rows.data() + static_cast<size_t>(y) * stride;
            for (uint32_t x = 0; x < desc.Width; ++x, src += bytesPerPixel, dst += 3) {
                // Lowest byte first gives the blue, green, red order SaveWithWic expects: 0x112233
                // is stored as 33 22 11.
                const uint32_t rgb = read(src);
                dst[0] = static_cast<uint8_t>(rgb);
                dst[1] = static_cast<uint8_t>(rgb >> 8);
                dst[2] = static_cast<uint8_t>(rgb >> 16);
            }
        }
        // The rows are a full copy by now, so the surface is not held locked during the slow
        // encoding.
        surface->UnlockRect();
        return SaveWithWic(path, imageFormat, desc.Width, desc.Height, rows.data(), stride);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace tavro::win32
