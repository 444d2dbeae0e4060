// The sprite batch done the direct way: one node array, a draw chain and a group chain, a quad
// placed by walking the groups from the front, one DrawPrimitiveUP per quad at the flush. Kept as
// the reference the tests compare SpriteBatch's order and device calls with, and as the
// benchmark's baseline; it is quadratic in the number of distinct depths.
#pragma once

#include <cstddef>
#include <cstdint>

#include "draw/sprite_batch.h"
#include "platform/graphics.h"

namespace tavro::test {

class LiteralBatch {
  public:
    LiteralBatch();
    ~LiteralBatch();
    LiteralBatch(const LiteralBatch&) = delete;
    LiteralBatch& operator=(const LiteralBatch&) = delete;

    bool Insert(const QUADVERTEX vertices[4], gfx::Texture* texture, int32_t blendMode);
    void Flush(gfx::Device* device);
    size_t Size() const { return static_cast<size_t>(nextNode_ - 1); }

  private:
    struct Node {
        QUADVERTEX vertices[4];
        gfx::Texture* texture;
        int32_t blendMode;
        int32_t drawNext;
        float sortKey;
        int32_t groupNext;
    };

    bool InsertQuad(int32_t index);

    Node* nodes_;
    int32_t capacity_ = 1024;
    int32_t nextNode_ = 1;  // record 0 heads both chains
};

}  // namespace tavro::test
