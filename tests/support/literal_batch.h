// The sprite batch done the direct way: one node array, a draw chain and a group chain, a quad
// placed by walking the groups from the front, one triangle fan per quad at the flush. Kept as
// the reference the tests compare SpriteBatch's order and device calls with, and as the
// benchmark's baseline; it is quadratic in the number of distinct depths.
#pragma once

#include <cstddef>
#include <cstdint>

#include "draw/sprite_batch.h"
#include "platform/graphics.h"

namespace tavro::test {

// D3DPT_TRIANGLEFAN. The library draws indexed triangle lists only, so the graphics port has
// neither the fan nor DrawPrimitiveUP: the device a LiteralBatch flushes to brings its own
// DrawPrimitiveUP(type, primitiveCount, vertices, stride).
constexpr uint32_t kPtTriangleFan = 6;

class LiteralBatch {
  public:
    LiteralBatch();
    ~LiteralBatch();
    LiteralBatch(const LiteralBatch&) = delete;
    LiteralBatch& operator=(const LiteralBatch&) = delete;

    bool Insert(const QUADVERTEX vertices[4], gfx::Texture* texture, int32_t blendMode);
    // Draws every queued quad in order, each one DrawPrimitiveUP(kPtTriangleFan, 2, ...) after the
    // state changes it needs, and empties the batch.
    template <class FanDevice>
    void Flush(FanDevice* device) {
        State state;
        for (int32_t cur = nodes_[0].drawNext; cur != 0; cur = nodes_[cur].drawNext) {
            SetState(device, nodes_[cur], &state);
            device->DrawPrimitiveUP(kPtTriangleFan, 2, nodes_[cur].vertices, sizeof(QUADVERTEX));
        }
        Empty();
    }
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

    // The blend mode and texture last set; the texture starts as none a quad can have.
    struct State {
        int32_t blend = -1;
        gfx::Texture* texture = reinterpret_cast<gfx::Texture*>(uintptr_t{1});
    };

    bool InsertQuad(int32_t index);
    // The blend factors and the texture stage for node, where they differ from state.
    static void SetState(gfx::Device* device, const Node& node, State* state);
    void Empty();

    Node* nodes_;
    int32_t capacity_ = 1024;
    int32_t nextNode_ = 1;  // record 0 heads both chains
};

}  // namespace tavro::test
