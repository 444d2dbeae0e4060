// Texture records: one Direct3D texture with the size of its level 0, released with the record.
#pragma once

#include <cstdint>

#include "platform/graphics.h"

namespace tavro {

class TAVROSINGLETEXTURE {
  public:
    TAVROSINGLETEXTURE() = default;
    virtual ~TAVROSINGLETEXTURE() {
        if (texture) {
            texture->Release();
            texture = nullptr;
        }
    }
    TAVROSINGLETEXTURE(const TAVROSINGLETEXTURE&) = delete;
    TAVROSINGLETEXTURE& operator=(const TAVROSINGLETEXTURE&) = delete;

    gfx::Texture* texture = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
};

}  // namespace tavro
