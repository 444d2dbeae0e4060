// Image loading and frame saving where D3DX is missing: images decoded by the library's own
// readers (DDS, TGA) or the Windows Imaging Component, laid out as D3DX lays them out, and
// frames written through the Imaging Component.
#pragma once

#include <d3d9.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/graphics.h"

namespace tavro::win32 {

// A file's bytes, held in the C heap: a file too large for the memory there is is a failure
// result, never an exception.
class FileBytes {
  public:
    const uint8_t* data() const { return bytes_.get(); }
    size_t size() const { return size_; }
    // Room for n bytes, the old ones dropped; false (and empty) without the memory.
    bool Allocate(size_t n);

  private:
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, Free> bytes_;
    size_t size_ = 0;
};

// The whole file; a failure HRESULT when it cannot be read.
HRESULT ReadWholeFile(const char* fileName, FileBytes* out);

// A texture from an image file's bytes, with the load parameters the texture slots use (default
// size and mip count, format from the image, no filter, no colour key); others are refused.
// `source` (may be null) receives the image's own size.
HRESULT CreateTextureWithoutD3dx(IDirect3DDevice9* device, const uint8_t* data, size_t size,
                                 const gfx::TextureLoadParams& params, IDirect3DTexture9** out,
                                 gfx::ImageInfo* source);

// Whether a frame can be saved in that file format (kImageBmp, kImagePng, kImageJpg).
bool CanSaveWithoutD3dx(uint32_t imageFormat);

// Saves a lockable system-memory surface (32-bit or 16-bit RGB) as an image file.
HRESULT SaveSurfaceWithoutD3dx(IDirect3DSurface9* surface, const char* path, uint32_t imageFormat);

}  // namespace tavro::win32
