// Direct3D 9 and D3DX behind the graphics port.
#pragma once

#include "platform/graphics.h"

namespace tavro::win32 {

class Win32Graphics : public gfx::Graphics {
  public:
    gfx::Direct3D* Create(uint32_t sdkVersion) override;
    HResult CreateTextureFromFile(gfx::Device* device, const char* fileName,
                                  const gfx::TextureLoadParams& params,
                                  gfx::Texture** texture) override;
    HResult CreateTextureFromMemory(gfx::Device* device, const void* data, uint32_t size,
                                    const gfx::TextureLoadParams& params,
                                    gfx::Texture** texture) override;
};

}  // namespace tavro::win32
