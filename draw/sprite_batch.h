// The sprite batch: quads queued between flushes and drawn in the library's draw order.
//
// Draw order: ascending key (z of the first vertex for blend mode 0, 10 - z for any other mode,
// as float32), then ascending texture address (null first), then the most recently queued quad
// first. Queueing only appends; the flush sorts with a stable radix sort and sends every run of
// quads with one blend mode and one texture to the device as one indexed triangle list, the
// vertices gathered in draw order into a scratch array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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
    // 16-bit indices reach 65536 vertices, so one draw call holds at most this many quads.
    static constexpr size_t kMaxQuadsPerCall = 16384;

    SpriteBatch();
    virtual ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    // Queues one quad (vertices top-left, top-right, bottom-right, bottom-left); false when the
    // storage could not grow, in which case the quad is dropped and the batch keeps the rest.
    bool Insert(const QUADVERTEX vertices[4], gfx::Texture* texture, int32_t blendMode) noexcept;

    // The same in two steps, for a caller that builds the vertices in place: Reserve gives the
    // storage of the next quad's four vertices (null when it could not grow, the quad dropped),
    // Commit queues them. Copying freshly written vertices costs a store-forwarding stall per
    // quad, a good part of the cost of queueing.
    QUADVERTEX* Reserve() noexcept;
    void Commit(gfx::Texture* texture, int32_t blendMode) noexcept;

    // The vertices of the quad queued last, or null when nothing was queued since the last flush
    // or the last insertion failed. Moving them moves the quad; its place in the draw order was
    // fixed when it was queued.
    QUADVERTEX* LastQuad();

    // Draws everything queued and empties the batch; nothing reaches the device when empty.
    void Flush(gfx::Device* device);

    // Empties the batch without drawing (the textures it refers to are going away).
    void Clear();

    size_t Size() const;
    // Quads the storage holds without growing.
    size_t Capacity() const { return capacity_; }

    // Growth beyond maxQuads fails as an allocation failure would, so the failure path can be
    // reached on demand. 0 removes the limit.
    void SetCapacityLimit(size_t maxQuads) { limit_ = maxQuads; }

  private:
    // Two cache lines exactly, so the flush's gather in draw order touches no third line.
    struct alignas(64) Quad {
        QUADVERTEX vertices[4];
        gfx::Texture* texture;
        int32_t blendMode;
    };
    // The sort fields of a quad, in queueing order.
    struct Item {
        uintptr_t texture;
        uint32_t key;  // the float key mapped so that unsigned order is float order
        uint32_t index;
    };

    // Maps a float to bits whose unsigned order is the float order. -0 becomes +0 first: the
    // two compare equal, so they are one key.
    static uint32_t KeyBits(float key) {
        if (key == 0.0f)
            key = 0.0f;
        uint32_t bits;
        std::memcpy(&bits, &key, sizeof bits);
        return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    }

    bool Grow() noexcept;
    const Item* SortItems();
    const uint64_t* SortPacked(unsigned indexBits);
    template <class IndexAt>
    void Draw(gfx::Device* device, IndexAt indexAt);
    void DrawCall(gfx::Device* device, size_t quads);
    void Empty();

    void* quadBlock_ = nullptr;  // quads_ is this block rounded up to 64 bytes
    Quad* quads_ = nullptr;
    Item* items_ = nullptr;
    Item* spare_ = nullptr;          // the sort's second buffer
    QUADVERTEX* scratch_ = nullptr;  // one draw call's vertices, contiguous in draw order
    uint16_t* indices_ = nullptr;    // 0,1,2, 0,2,3 per quad, fixed
    size_t capacity_ = 0;
    size_t callCapacity_ = 0;  // quads scratch_ and indices_ hold
    size_t size_ = 0;
    size_t limit_ = 0;
    bool lastInserted_ = false;
    // Bits in which some queued quad differs from the first one; the sort looks at no others.
    uintptr_t textureDiff_ = 0;
    uint32_t keyDiff_ = 0;
};

inline QUADVERTEX* SpriteBatch::Reserve() noexcept {
    if (size_ == capacity_ && !Grow()) {
        lastInserted_ = false;
        return nullptr;
    }
    return quads_[size_].vertices;
}

inline void SpriteBatch::Commit(gfx::Texture* texture, int32_t blendMode) noexcept {
    Quad& q = quads_[size_];
    q.texture = texture;
    q.blendMode = blendMode;
    const float z = q.vertices[0].z;
    Item& item = items_[size_];
    item.texture = reinterpret_cast<uintptr_t>(texture);
    item.key = KeyBits(blendMode == 0 ? z : static_cast<float>(10.0 - static_cast<double>(z)));
    item.index = static_cast<uint32_t>(size_);
    textureDiff_ |= item.texture ^ items_[0].texture;
    keyDiff_ |= item.key ^ items_[0].key;
    ++size_;
    lastInserted_ = true;
}

inline bool SpriteBatch::Insert(const QUADVERTEX vertices[4], gfx::Texture* texture,
                                int32_t blendMode) noexcept {
    QUADVERTEX* slot = vertices ? Reserve() : nullptr;
    if (!slot) {
        lastInserted_ = false;
        return false;
    }
    std::memcpy(slot, vertices, 4 * sizeof(QUADVERTEX));
    Commit(texture, blendMode);
    return true;
}

}  // namespace tavro
