// The sprite batch: quads queued between flushes and drawn in the library's draw order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/graphics.h"

namespace tavro {

// The pre-transformed vertex of every quad (D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1), 28
// bytes.
struct QUADVERTEX {
    float x;
    float y;
    float z;
    float rhw;
    uint32_t diffuse;
    float u;
    float v;
};
static_assert(sizeof(QUADVERTEX) == 28, "QUADVERTEX is 28 bytes");

class SpriteBatch {
  public:
    SpriteBatch();
    virtual ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    // Queues one quad (vertices top-left, top-right, bottom-right, bottom-left); false when the
    // storage could not grow, in which case the quad is dropped and the batch keeps the rest.
    bool Insert(const QUADVERTEX vertices[4], gfx::Texture* texture, int32_t blendMode);

    // The vertices of the quad queued last, or null when nothing was queued since the last flush
    // or the last insertion failed.
    QUADVERTEX* LastQuad();

    // Draws everything queued and empties the batch; nothing reaches the device when empty.
    void Flush(gfx::Device* device);

    // Empties the batch without drawing (the textures it refers to are going away).
    void Clear();

    size_t Size() const;
};

}  // namespace tavro
