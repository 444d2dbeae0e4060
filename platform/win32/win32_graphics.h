// Direct3D 9 and D3DX behind the graphics port; D3DX is loaded on first use, and where it is
// missing images are loaded and frames saved without it (texture_fallback.h).
#pragma once

#include "platform/graphics.h"

namespace tavro::win32 {

class Win32Graphics : public gfx::Graphics {
  public:
    gfx::Direct3D* Create(uint32_t sdkVersion) override;
    HResult CreateTextureFromFile(gfx::Device* device, const char* fileName,
                                  const gfx::TextureLoadParams& params, gfx::Texture** texture,
                                  gfx::ImageInfo* info) override;
    HResult CreateTextureFromMemory(gfx::Device* device, const void* data, uint32_t size,
                                    const gfx::TextureLoadParams& params, gfx::Texture** texture,
                                    gfx::ImageInfo* info) override;
    bool CanSaveImage(uint32_t imageFormat) override;
};

}  // namespace tavro::win32
