// The sprite batch: quads queued between flushes and drawn in the library's draw order, each
// queued quad keeping its texture alive until it has been drawn.
//
// Draw order: ascending key (z of the first vertex for blend mode 0, 10 - z for any other mode,
// as float32), then ascending texture address (null first), then the most recently queued quad
// first. Queueing only appends a one-cache-line record; the flush sorts with a stable radix sort
// and sends every run of quads with one blend mode and one texture to the device as one indexed
// triangle list, each record expanded in draw order into four vertices in a scratch array.
//
// Two layers: SpriteQueue stores, sorts and draws, and to it a texture is only an address;
// SpriteBatch is a SpriteQueue that also holds a reference to the textures of its quads.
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

// The corners of a queued quad: top-left, top-right, bottom-right, bottom-left.
struct QuadCorners {
    float x[4];
    float y[4];
};

// A queued quad, as every quad operation builds one: one z (also the rhw), one colour and an
// axis-aligned texture rectangle. One cache line, so the flush's gather in draw order reads one
// line a quad; the flush expands it into the four vertices.
struct alignas(64) QueuedQuad {
    QuadCorners corners;
    float z;
    uint32_t diffuse;
    float uLeft, uRight, vTop, vBottom;
    gfx::Texture* texture;  // set by Commit
};
static_assert(sizeof(QueuedQuad) == 64, "a queued quad is one cache line");

// The queued quads, their order and their drawing. Textures are compared and passed to the
// device, never used otherwise: whoever queues keeps them alive until the flush.
class SpriteQueue {
  public:
    // 16-bit indices reach 65536 vertices, so one draw call holds at most this many quads.
    static constexpr size_t kMaxQuadsPerCall = 16384;

    SpriteQueue();
    ~SpriteQueue();
    SpriteQueue(const SpriteQueue&) = delete;
    SpriteQueue& operator=(const SpriteQueue&) = delete;

    // Queueing a quad, built in place: Reserve gives the next record (null when the storage
    // could not grow, the quad dropped and the rest kept), the caller fills its corners, z,
    // colour and texture rectangle, and Commit queues it. Copying a freshly written quad costs a
    // store-forwarding stall, a good part of the cost of queueing.
    QueuedQuad* Reserve() noexcept;
    void Commit(gfx::Texture* texture, int32_t blendMode) noexcept;
    // Drops the quad being queued, as a failed Reserve does; returns null for the caller to pass
    // on.
    QueuedQuad* Refuse() noexcept {
        refusedAt_ = size_;
        return nullptr;
    }

    // The corners of the quad queued last, or null when nothing was queued since the last flush
    // or the last queueing failed. Moving them moves the quad; its place in the draw order was
    // fixed when it was queued.
    QuadCorners* LastQuad();

    // Draws everything queued and empties the queue; nothing reaches the device when empty.
    void Flush(gfx::Device* device);

    // Empties the queue without drawing.
    void Empty() noexcept;

    size_t Size() const;
    // Quads the storage holds without growing.
    size_t Capacity() const { return capacity_; }

    // Growth beyond maxQuads fails as an allocation failure would, so the failure path can be
    // reached on demand. 0 removes the limit.
    void SetCapacityLimit(size_t maxQuads) { limit_ = maxQuads; }

  private:
    // The sort fields of a quad, in queueing order (its index is its place), and its blend
    // mode (the record has no room for it). Small, as the flush reads every one.
    struct Item {
        uintptr_t texture;
        uint32_t key;  // the float key mapped so that unsigned order is float order
        int32_t blendMode;
    };
    static_assert(sizeof(Item) == sizeof(uintptr_t) + 8, "no padding in a queued item");
    // An item as the address sort moves it, with the quad's index.
    struct SortItem {
        uintptr_t texture;
        uint32_t key;
        uint32_t index;
        int32_t blendMode;
    };
    // spare_ holds two sort items a quad: the address sort's two buffers, or the packed sort's
    // two buffers of one 64-bit word a quad.
    static_assert(sizeof(SortItem) >= sizeof(uint64_t), "spare_ holds two words a quad");

    // Maps a float to bits whose unsigned order is the float order. -0 becomes +0 first: the
    // two compare equal, so they are one key.
    static uint32_t KeyBits(float key) {
        if (key == 0.0f)
            key = 0.0f;
        uint32_t bits;
        std::memcpy(&bits, &key, sizeof bits);
        return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    }

    // The layout of the packed sort's 64-bit word: packs it and takes it apart again.
    class PackedLayout;

    bool Grow() noexcept;
    const SortItem* SortItems();
    const uint64_t* SortPacked(PackedLayout layout);
    // Sorts and draws through the packed word; false (nothing done) when it does not fit.
    bool FlushPacked(gfx::Device* device);
    // A quad in draw order: its index and blend mode.
    struct Drawn {
        size_t index;
        int32_t blendMode;
    };
    template <class At>
    void Draw(gfx::Device* device, At at);
    void DrawCall(gfx::Device* device, size_t quads);
    void FindDiffs();

    void* quadBlock_ = nullptr;  // quads_ is this block rounded up to 64 bytes
    QueuedQuad* quads_ = nullptr;
    Item* items_ = nullptr;
    SortItem* spare_ = nullptr;      // the sorts' buffers, two items a quad
    uint32_t* counts_ = nullptr;     // the packed sort's bucket counters
    QUADVERTEX* scratch_ = nullptr;  // one draw call's vertices, contiguous in draw order
    uint16_t* indices_ = nullptr;    // 0,1,2, 0,2,3 per quad, fixed
    size_t capacity_ = 0;
    size_t callCapacity_ = 0;  // quads scratch_ and indices_ hold
    size_t size_ = 0;
    size_t limit_ = 0;
    // The size when a quad was last refused, SIZE_MAX when none was since the last flush: the
    // quad queued last can be moved once the size has grown past it. Marking the refusal, not
    // every success, keeps a store out of Commit.
    size_t refusedAt_ = SIZE_MAX;
    // Bits in which some queued quad differs from the first one, found at the flush; the sort
    // looks at no others, and the sorted words carry only these bits of the blend mode.
    uintptr_t textureDiff_ = 0;
    uint32_t keyDiff_ = 0;
    uint32_t blendDiff_ = 0;
};

inline QueuedQuad* SpriteQueue::Reserve() noexcept {
    if (size_ == capacity_ && !Grow())
        return Refuse();
    return &quads_[size_];
}

inline void SpriteQueue::Commit(gfx::Texture* texture, int32_t blendMode) noexcept {
    QueuedQuad& q = quads_[size_];
    q.texture = texture;
    const float z = q.z;
    Item& item = items_[size_];
    item.texture = reinterpret_cast<uintptr_t>(texture);
    item.key = KeyBits(blendMode == 0 ? z : static_cast<float>(10.0 - static_cast<double>(z)));
    item.blendMode = blendMode;
    ++size_;
}

// The batch the drawing context queues into: a SpriteQueue that takes a reference to a quad's
// texture when it is queued and gives it back once the quad has been drawn or dropped, as
// DirectXTK's batch holds its textures. So the owner of a texture (a texture slot, a font's page)
// may release it at any time: nothing queued ever samples a freed texture.
//
// One reference a texture and flush, in the steady state. A quad with the texture of the quad
// before it costs one compare; any other looks in a small table of the textures held, by
// address, so queueing stays O(1) and a frame that interleaves many textures takes as many
// references as it has textures, not quads. Two textures that share a table slot evict each
// other and are held once more each time; nothing is wrong, it only costs a reference.
class SpriteBatch {
  public:
    // The table of textures held; a power of two.
    static constexpr size_t kHeldSlots = 256;
    // A texture's place in the table: its address, past the allocator's alignment.
    static size_t HeldSlot(const gfx::Texture* texture) {
        return (reinterpret_cast<uintptr_t>(texture) >> 4) & (kHeldSlots - 1);
    }

    SpriteBatch() = default;
    // Gives back every reference still held.
    ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    QueuedQuad* Reserve() noexcept { return queue_.Reserve(); }
    // Queues the reserved quad, holding its texture (null needs nothing); false when the list of
    // references could not grow, the quad then dropped as a failed Reserve drops it.
    bool Commit(gfx::Texture* texture, int32_t blendMode) noexcept;
    QuadCorners* LastQuad() { return queue_.LastQuad(); }

    // Draws everything queued, empties the batch and then gives the references back.
    void Flush(gfx::Device* device);
    // Empties the batch without drawing and gives the references back (a device reset, the end
    // of the context).
    void Empty() noexcept;

    size_t Size() const { return queue_.Size(); }
    void SetCapacityLimit(size_t maxQuads) { queue_.SetCapacityLimit(maxQuads); }
    // The references held now.
    size_t Held() const { return heldCount_; }

  private:
    // Takes a reference to a texture the table does not show as held.
    bool Hold(gfx::Texture* texture, gfx::Texture** slot) noexcept;
    void GiveBack() noexcept;

    SpriteQueue queue_;
    // Every texture held until the flush, once for each time it was held.
    gfx::Texture** held_ = nullptr;
    size_t heldCount_ = 0;
    size_t heldCapacity_ = 0;
    // By HeldSlot: the texture held last in that slot, or null. Every entry is in held_.
    gfx::Texture* heldSlots_[kHeldSlots] = {};
    // The texture of the quad queued last, held (or null).
    gfx::Texture* last_ = nullptr;
};

inline bool SpriteBatch::Commit(gfx::Texture* texture, int32_t blendMode) noexcept {
    if (texture != last_) {
        gfx::Texture** slot = &heldSlots_[HeldSlot(texture)];
        if (*slot != texture && !Hold(texture, slot))
            return false;
        last_ = texture;
    }
    queue_.Commit(texture, blendMode);
    return true;
}

}  // namespace tavro
