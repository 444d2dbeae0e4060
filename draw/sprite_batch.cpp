// The sprite batch's flush, as a map.
//
// Queueing (sprite_batch.h) appends one 64-byte record a quad and a small sort item (texture,
// key, blend mode); nothing is sorted or drawn until the flush. The flush takes one of three
// paths, chosen by the bits in which the queued quads differ (FindDiffs, one read of the items):
//
//   1. One key and one texture: no sort at all; the quads are drawn in reverse queueing order.
//   2. The packed sort (the usual case): each quad becomes one 64-bit word, sorted by a
//      least-significant-digit radix sort over only the differing key and texture bits, with
//      digits of up to 11 bits (16 from 65,536 quads) shared out evenly between as few passes as
//      possible. The word's fields, high to low (PackedLayout below packs and unpacks them):
//
//        [ key bits | texture bits | quad index | blend mode bits ]
//
//      each field only the window of bits in which some quad differs from the first one; the
//      index is written most recent quad first, so stable passes put equal quads newest first.
//      The sort passes read key and texture only; index and blend mode ride along.
//   3. The address sort, when the fields do not fit 64 bits (textures spread over the whole
//      address space on a 64-bit build, odd blend modes): 8-bit digits over 24-byte items.
//
// Drawing walks the sorted order, sets the blend factors and the texture only where they change,
// and expands each record into its four vertices (quad_expand.h, SSE2) in a scratch array, one
// draw call per run of one state. The calls are indexed user-pointer triangle lists: the index
// pattern (0,1,2, 0,2,3 per quad, the fan's two triangles) is fixed and made once, so a run of
// any length is one call (at most 16,384 quads, the reach of 16-bit indices), and the vertices
// need no vertex buffer to lock, fill and keep alive across device resets.
//
// SpriteBatch, at the end, wraps the queue with the textures' references: one taken for each
// texture the batch meets (a small table by address tells the ones held already), all given
// back once the flush has drawn (or the batch was emptied).
//
// What each trick bought, and what was tried and dropped, is in docs/performance.md.
#include "draw/sprite_batch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "draw/quad_expand.h"

#if defined(_MSC_VER) && !defined(__clang__)
#include <xmmintrin.h>
#define TAVRO_NOINLINE __declspec(noinline)
#else
#define TAVRO_NOINLINE __attribute__((noinline))
#endif

namespace tavro {

namespace {

constexpr size_t kInitialCapacity = 1024;
// SortItem::index is 32 bits.
constexpr size_t kMaxCapacity = UINT32_MAX;

constexpr unsigned kDigitBits = 8;
constexpr uint32_t kDigitMask = (1u << kDigitBits) - 1;
constexpr size_t kBuckets = size_t{1} << kDigitBits;
constexpr unsigned kTextureBits = sizeof(uintptr_t) * 8;
constexpr size_t kMaxItemPasses = (kTextureBits + 32 + kDigitBits - 1) / kDigitBits;
// The packed sort takes digits of up to 11 bits: two passes cover the 22 bits in which a frame
// of distinct depths between 0 and 1 differs, where 8-bit digits take three. Its buffers are
// small enough that 2048 buckets cost little more per pass than 256. From 65,536 quads, where
// the buckets are no more than the quads, digits of up to 16 bits save whole passes: a frame of
// a few textures at a few depths then sorts in one.
constexpr unsigned kMaxPackedDigitBits = 11;
constexpr unsigned kWidePackedDigitBits = 16;
constexpr size_t kWideFrom = size_t{1} << kWidePackedDigitBits;
constexpr size_t kMaxPackedPasses = (64 + kMaxPackedDigitBits - 1) / kMaxPackedDigitBits;

unsigned PackedDigitBits(size_t quads) {
    return quads >= kWideFrom ? kWidePackedDigitBits : kMaxPackedDigitBits;
}
// The counters the packed sort needs for this many quads: a row of buckets a pass.
size_t PackedCounters(size_t quads) {
    const unsigned bits = PackedDigitBits(quads);
    return ((64 + bits - 1) / bits) << bits;
}
// How far ahead of the gather the quads are fetched: enough to cover a trip to L3.
constexpr size_t kPrefetchAhead = 16;

inline void Prefetch(const void* p) {
#if defined(_MSC_VER) && !defined(__clang__)
    _mm_prefetch(static_cast<const char*>(p), _MM_HINT_T0);
#else
    __builtin_prefetch(p);
#endif
}

// The storage only ever holds trivially copyable records, so realloc may move them.
template <class T>
bool Resize(T*& p, size_t count) noexcept {
    if (count > SIZE_MAX / sizeof(T))
        return false;
    void* q = std::realloc(p, count * sizeof(T));
    if (!q)
        return false;
    p = static_cast<T*>(q);
    return true;
}

template <class T>
unsigned LowestBit(T v) {
    if (v == 0)
        return 0;
    unsigned n = 0;
    while (!(v & 1)) {
        v >>= 1;
        ++n;
    }
    return n;
}

template <class T>
unsigned BitWidth(T v) {
    unsigned n = 0;
    while (v) {
        v >>= 1;
        ++n;
    }
    return n;
}

// The run of bits from the lowest to the highest that differs; outside it every quad agrees.
struct Window {
    unsigned low, width;
};
template <class T>
Window WindowOf(T diff) {
    const unsigned low = LowestBit(diff);
    return Window{low, BitWidth(diff) - low};
}
inline uint64_t ShiftUp(uint64_t v, unsigned bits) {
    return bits >= 64 ? 0 : v << bits;
}
// Compiles to one rotate instruction.
inline uint64_t RotateLeft(uint64_t v, unsigned bits) {
    return (v << (bits & 63u)) | (v >> ((64u - bits) & 63u));
}

void SetBlend(gfx::Device* device, int32_t mode) {
    uint32_t src, dest;
    switch (mode) {
        case 0:
            src = gfx::kBlendOne;
            dest = gfx::kBlendZero;
            break;
        case 1:
            src = gfx::kBlendSrcAlpha;
            dest = gfx::kBlendInvSrcAlpha;
            break;
        case 2:
            src = gfx::kBlendSrcAlpha;
            dest = gfx::kBlendOne;
            break;
        default:
            return;  // other modes keep whatever factors the previous quad left
    }
    device->SetRenderState(gfx::kRsSrcBlend, src);
    device->SetRenderState(gfx::kRsDestBlend, dest);
}

void SetTexture(gfx::Device* device, gfx::Texture* texture) {
    device->SetTexture(0, texture);
    const uint32_t op = texture ? gfx::kTopModulate : gfx::kTopSelectArg2;
    device->SetTextureStageState(0, gfx::kTssAlphaOp, op);
    device->SetTextureStageState(0, gfx::kTssColorOp, op);
}

// A pass whose digit takes fewer values than this scatters in blocks (see Scatter).
constexpr size_t kFewBuckets = 256;

// Exclusive prefix sums of one digit's counts; offsets may be counts. Returns whether fewer
// than kFewBuckets buckets are used; the counting stops once that is settled, as a 16-bit digit
// has 65,536 buckets.
bool Offsets(const uint32_t* counts, size_t buckets, uint32_t* offsets) {
    uint32_t sum = 0;
    size_t used = 0;
    size_t b = 0;
    for (; b < buckets && used < kFewBuckets; ++b) {
        const uint32_t count = counts[b];
        offsets[b] = sum;
        sum += count;
        used += count != 0;
    }
    for (; b < buckets; ++b) {
        const uint32_t count = counts[b];
        offsets[b] = sum;
        sum += count;
    }
    return used < kFewBuckets;
}

// One stable pass of the packed sort. When the digit takes few values, most words go to a
// bucket written a moment before, and the load of its counter is held up behind the stores of
// the words just placed (the processor takes them for possible writers of the counter): a pass
// then stalls at nearly every word. Working out the places of a block of words before storing
// any of them keeps the two apart; with many values the plain loop is faster. Kept out of line:
// inlined into the sort, it takes registers from the packing loop, which then runs slower. (The
// figures are in docs/performance.md.)
TAVRO_NOINLINE void Scatter(const uint64_t* src, uint64_t* dst, size_t n, uint32_t* offsets,
                            unsigned shift, uint32_t digitMask, bool fewBuckets) {
    constexpr size_t kBlock = 64;
    size_t i = 0;
    if (fewBuckets) {
        uint32_t place[kBlock];
        for (; i + kBlock <= n; i += kBlock) {
            for (size_t k = 0; k < kBlock; ++k)
                place[k] = offsets[(src[i + k] >> shift) & digitMask]++;
            for (size_t k = 0; k < kBlock; ++k)
                dst[place[k]] = src[i + k];
        }
    }
    for (; i < n; ++i) {
        const uint64_t v = src[i];
        dst[offsets[(v >> shift) & digitMask]++] = v;
    }
}

}  // namespace

// The packed sort's word, from the lowest bit up: the blend mode bits, the quad index, the
// texture bits and the key bits, each field only its window of differing bits. Masking a field's
// window in place and rotating it to its place is one AND and one rotation, and never wraps: the
// word has room for every window when Fits().
class SpriteQueue::PackedLayout {
  public:
    PackedLayout(uint32_t keyDiff, uintptr_t textureDiff, uint32_t blendDiff, size_t quads,
                 int32_t firstBlendMode)
        : key_(WindowOf(keyDiff)),
          texture_(WindowOf(textureDiff)),
          blend_(WindowOf(blendDiff)),
          indexBits_(BitWidth(quads - 1)),
          indexShift_(blend_.width),
          textureShift_(indexShift_ + indexBits_),
          keyShift_(textureShift_ + texture_.width),
          keyField_(FieldOf(key_, keyShift_)),
          textureField_(FieldOf(texture_, textureShift_)),
          blendField_(FieldOf(blend_, 0)),
          indexMask_(ShiftUp(1, indexBits_) - 1),
          blendMask_(ShiftUp(1, blend_.width) - 1),
          // Outside its window every quad has the first one's blend mode bits.
          blendBase_(static_cast<uint32_t>(firstBlendMode) &
                     ~static_cast<uint32_t>(blendMask_ << blend_.low)) {}

    bool Fits() const { return keyShift_ + key_.width <= 64; }
    // The bits the sort passes look at: texture and key, from sortLow() up.
    unsigned sortLow() const { return textureShift_; }
    unsigned sortBits() const { return texture_.width + key_.width; }

    // The index field of quad `index`; one step down is indexStep().
    uint64_t IndexField(size_t index) const { return uint64_t{index} << indexShift_; }
    uint64_t indexStep() const { return uint64_t{1} << indexShift_; }
    // The word of a quad whose index field is already made.
    uint64_t Pack(uint32_t key, uintptr_t texture, int32_t blendMode, uint64_t indexField) const {
        return RotateLeft(uint64_t{key} & keyField_.mask, keyField_.rotation) |
               RotateLeft(static_cast<uint64_t>(texture) & textureField_.mask,
                          textureField_.rotation) |
               indexField |
               RotateLeft(
                   static_cast<uint64_t>(static_cast<uint32_t>(blendMode)) & blendField_.mask,
                   blendField_.rotation);
    }
    size_t IndexOf(uint64_t word) const {
        return static_cast<size_t>((word >> indexShift_) & indexMask_);
    }
    int32_t BlendModeOf(uint64_t word) const {
        return static_cast<int32_t>(blendBase_ |
                                    static_cast<uint32_t>((word & blendMask_) << blend_.low));
    }

  private:
    struct Field {
        uint64_t mask;  // the window's bits where the item holds them (zero for no window)
        unsigned rotation;
    };
    static Field FieldOf(Window w, unsigned shift) {
        return Field{(ShiftUp(1, w.width) - 1) << w.low, (shift - w.low) & 63u};
    }

    Window key_, texture_, blend_;
    unsigned indexBits_, indexShift_, textureShift_, keyShift_;
    Field keyField_, textureField_, blendField_;
    uint64_t indexMask_, blendMask_;
    uint32_t blendBase_;
};

SpriteQueue::SpriteQueue() = default;

SpriteQueue::~SpriteQueue() {
    std::free(quadBlock_);
    std::free(items_);
    std::free(spare_);
    std::free(counts_);
    std::free(scratch_);
    std::free(indices_);
}

bool SpriteQueue::Grow() noexcept {
    size_t max = kMaxCapacity;
    if (limit_ != 0)
        max = std::min(max, limit_);
    if (capacity_ >= max)
        return false;
    const size_t capacity = std::min(capacity_ == 0 ? kInitialCapacity : capacity_ * 2, max);
    if (capacity > (SIZE_MAX - alignof(QueuedQuad)) / sizeof(QueuedQuad))
        return false;
    const size_t perCall = std::min(capacity, kMaxQuadsPerCall);

    // realloc cannot keep the 64-byte alignment, so the quads move by hand.
    constexpr size_t kAlign = alignof(QueuedQuad);
    void* block = std::malloc(capacity * sizeof(QueuedQuad) + kAlign);
    if (!block)
        return false;
    const auto address = reinterpret_cast<uintptr_t>(block);
    auto* quads = reinterpret_cast<QueuedQuad*>((address + kAlign - 1) & ~uintptr_t{kAlign - 1});
    // A failure part way leaves some blocks larger than capacity_ says; they stay valid and the
    // next attempt grows them again.
    if (!Resize(items_, capacity) || !Resize(spare_, capacity * 2) ||
        !Resize(counts_, PackedCounters(capacity)) || !Resize(scratch_, perCall * 4) ||
        !Resize(indices_, perCall * 6)) {
        std::free(block);
        return false;
    }
    if (size_ != 0)
        std::memcpy(static_cast<void*>(quads), quads_, size_ * sizeof(QueuedQuad));
    std::free(quadBlock_);
    quadBlock_ = block;
    quads_ = quads;

    for (size_t q = callCapacity_; q < perCall; ++q) {
        const auto base = static_cast<uint16_t>(q * 4);
        uint16_t* i = indices_ + q * 6;
        // The two triangles of the fan 0,1,2,3.
        i[0] = base;
        i[1] = static_cast<uint16_t>(base + 1);
        i[2] = static_cast<uint16_t>(base + 2);
        i[3] = base;
        i[4] = static_cast<uint16_t>(base + 2);
        i[5] = static_cast<uint16_t>(base + 3);
    }
    callCapacity_ = perCall;
    capacity_ = capacity;
    return true;
}

QuadCorners* SpriteQueue::LastQuad() {
    return size_ != 0 && refusedAt_ != size_ ? &quads_[size_ - 1].corners : nullptr;
}

// Both sorts are least-significant-digit radix sorts on (key, texture), one pass per digit
// inside the bits in which the quads differ at all (8-bit digits for the address sort, wider
// ones for the packed sort). The input is read from the most recent quad
// back and every pass is stable, so equal quads come out most recent first. Linear for any mix.

// The usual case: the word of PackedLayout fits 64 bits (always on Win32 for the modes 0 to 2),
// so the passes move 8 bytes a quad. The layout comes by value: a local copy, which the stores
// into the buffers cannot alias, stays in registers through the packing loop.
const uint64_t* SpriteQueue::SortPacked(const PackedLayout layout) {
    const unsigned sortBits = layout.sortBits();
    // As few passes as the widest digit allows, the bits shared out evenly between them.
    const unsigned maxDigitBits = PackedDigitBits(size_);
    const size_t passCount = (sortBits + maxDigitBits - 1) / maxDigitBits;
    const unsigned digitBits =
        passCount == 0 ? 0 : static_cast<unsigned>((sortBits + passCount - 1) / passCount);
    const uint32_t digitMask = (1u << digitBits) - 1;
    const size_t buckets = size_t{1} << digitBits;
    unsigned shifts[kMaxPackedPasses];
    for (size_t p = 0; p < passCount; ++p)
        shifts[p] = layout.sortLow() + static_cast<unsigned>(p) * digitBits;

    // spare_ has room for two words a quad: the passes' two buffers.
    const size_t n = size_;
    uint64_t* src = reinterpret_cast<uint64_t*>(spare_);
    uint64_t* dst = src + n;
    // counts_ holds a row of buckets a pass for any size up to the capacity.
    uint32_t* counts[kMaxPackedPasses];
    for (size_t p = 0; p < passCount; ++p)
        counts[p] = counts_ + p * buckets;
    std::memset(counts_, 0, passCount * buckets * sizeof(uint32_t));
    // One loop per pass count, so that the histograms are counted unrolled.
    auto pack = [&](auto passes) {
        constexpr size_t kPasses = decltype(passes)::value;
        // The index, most recent first, stepped down in place.
        const uint64_t indexStep = layout.indexStep();
        uint64_t index = layout.IndexField(n - 1);
        for (size_t j = 0; j < n; ++j, index -= indexStep) {
            const Item& it = items_[n - 1 - j];
            const uint64_t v = layout.Pack(it.key, it.texture, it.blendMode, index);
            src[j] = v;
            for (size_t p = 0; p < kPasses; ++p)
                ++counts[p][(v >> shifts[p]) & digitMask];
        }
    };
    static_assert(kMaxPackedPasses == 6, "one case a pass count");
    switch (passCount) {
        case 1:
            pack(std::integral_constant<size_t, 1>{});
            break;
        case 2:
            pack(std::integral_constant<size_t, 2>{});
            break;
        case 3:
            pack(std::integral_constant<size_t, 3>{});
            break;
        case 4:
            pack(std::integral_constant<size_t, 4>{});
            break;
        case 5:
            pack(std::integral_constant<size_t, 5>{});
            break;
        default:
            pack(std::integral_constant<size_t, 6>{});
            break;
    }
    for (size_t p = 0; p < passCount; ++p) {
        uint32_t* offsets = counts[p];
        const bool few = Offsets(offsets, buckets, offsets);
        Scatter(src, dst, n, offsets, shifts[p], digitMask, few);
        std::swap(src, dst);
    }
    return src;
}

// Any mix: textures spread over the whole address space and keys over all 32 bits.
const SpriteQueue::SortItem* SpriteQueue::SortItems() {
    struct Pass {
        bool onKey;
        unsigned shift;
    };
    Pass passes[kMaxItemPasses];
    size_t passCount = 0;
    const Window texture = WindowOf(textureDiff_);
    const Window key = WindowOf(keyDiff_);
    for (unsigned s = 0; s < texture.width; s += kDigitBits)
        passes[passCount++] = {false, texture.low + s};
    for (unsigned s = 0; s < key.width; s += kDigitBits)
        passes[passCount++] = {true, key.low + s};
    auto digit = [](const auto& it, const Pass& pass) {
        return pass.onKey ? (it.key >> pass.shift) & kDigitMask
                          : static_cast<uint32_t>(it.texture >> pass.shift) & kDigitMask;
    };

    // Only called with something to sort: the flush draws one key and one texture unsorted.
    const size_t n = size_;
    uint32_t counts[kMaxItemPasses][kBuckets] = {};
    for (size_t i = 0; i < n; ++i) {
        for (size_t p = 0; p < passCount; ++p)
            ++counts[p][digit(items_[i], passes[p])];
    }
    SortItem* src = spare_;
    SortItem* dst = spare_ + n;
    for (size_t p = 0; p < passCount; ++p) {
        uint32_t offsets[kBuckets];
        Offsets(counts[p], kBuckets, offsets);
        if (p == 0) {
            // From the queue, most recent first, each item given its index.
            for (size_t i = n; i-- > 0;) {
                const Item& it = items_[i];
                src[offsets[digit(it, passes[p])]++] =
                    SortItem{it.texture, it.key, static_cast<uint32_t>(i), it.blendMode};
            }
            continue;
        }
        for (size_t i = 0; i < n; ++i)
            dst[offsets[digit(src[i], passes[p])]++] = src[i];
        std::swap(src, dst);
    }
    return src;
}

void SpriteQueue::DrawCall(gfx::Device* device, size_t quads) {
    device->DrawIndexedPrimitiveUP(gfx::kPtTriangleList, 0, static_cast<uint32_t>(quads * 4),
                                   static_cast<uint32_t>(quads * 2), indices_, gfx::kFmtIndex16,
                                   scratch_, sizeof(QUADVERTEX));
}

// Walks the quads in draw order (at(i) is the i-th one's index and blend mode), setting states
// where they change and expanding each run of one state into scratch_ for one call.
template <class At>
void SpriteQueue::Draw(gfx::Device* device, At at) {
    const size_t n = size_;
    // Fresh tracking every flush: the first quad always sets its states.
    int32_t lastBlend = -1;
    gfx::Texture* lastTexture = nullptr;
    bool textureSet = false;
    size_t run = 0;  // quads gathered for the next call
    for (size_t i = 0; i < std::min(n, kPrefetchAhead); ++i)
        Prefetch(&quads_[at(i).index]);
    for (size_t i = 0; i < n; ++i) {
        if (i + kPrefetchAhead < n)
            Prefetch(&quads_[at(i + kPrefetchAhead).index]);
        const Drawn d = at(i);
        const QueuedQuad& q = quads_[d.index];
        const bool blendChanges = d.blendMode != lastBlend;
        const bool textureChanges = !textureSet || q.texture != lastTexture;
        if (blendChanges || textureChanges) {
            if (run != 0) {
                DrawCall(device, run);
                run = 0;
            }
            if (blendChanges) {
                lastBlend = d.blendMode;
                SetBlend(device, lastBlend);
            }
            if (textureChanges) {
                lastTexture = q.texture;
                textureSet = true;
                SetTexture(device, lastTexture);
            }
        }
        ExpandQuad(q, scratch_ + run * 4);
        if (++run == callCapacity_) {
            DrawCall(device, run);
            run = 0;
        }
    }
    if (run != 0)
        DrawCall(device, run);
}

void SpriteQueue::Flush(gfx::Device* device) {
    if (size_ == 0)
        return;
    // Empty afterwards whatever the device does, a throwing call included.
    struct EmptyOnExit {
        SpriteQueue* queue;
        ~EmptyOnExit() { queue->Empty(); }
    } emptyOnExit{this};
    if (!device)
        return;

    FindDiffs();
    if (keyDiff_ == 0 && textureDiff_ == 0) {
        // One key and one texture: the draw order is the queueing order reversed, no sort.
        const size_t last = size_ - 1;
        Draw(device, [&](size_t i) { return Drawn{last - i, items_[last - i].blendMode}; });
        return;
    }
    if (FlushPacked(device))
        return;
    const SortItem* order = SortItems();
    Draw(device, [&](size_t i) {
        return Drawn{static_cast<size_t>(order[i].index), order[i].blendMode};
    });
}

// Out of line: the layout's arithmetic inlined into Flush slows the unsorted path, which never
// needs it (figures in docs/performance.md).
TAVRO_NOINLINE bool SpriteQueue::FlushPacked(gfx::Device* device) {
    const PackedLayout layout(keyDiff_, textureDiff_, blendDiff_, size_, items_[0].blendMode);
    if (!layout.Fits())
        return false;
    const uint64_t* order = SortPacked(layout);
    Draw(device, [&](size_t i) {
        const uint64_t w = order[i];
        return Drawn{layout.IndexOf(w), layout.BlendModeOf(w)};
    });
    return true;
}

// One read of the queue at the flush costs less than tracking the bits at every queueing.
void SpriteQueue::FindDiffs() {
    // Word by word, the OR of every item XOR the first: a set bit is one in which some quad
    // differs. Plain words, so that the loop runs on vector registers.
    constexpr size_t kWords = sizeof(Item) / sizeof(uint32_t);
    static_assert(sizeof(Item) == kWords * sizeof(uint32_t), "an item is whole words");
    uint32_t first[kWords];
    std::memcpy(first, &items_[0], sizeof first);
    uint32_t diff[kWords] = {};
    for (size_t i = 1; i < size_; ++i) {
        uint32_t words[kWords];
        std::memcpy(words, &items_[i], sizeof words);
        for (size_t w = 0; w < kWords; ++w)
            diff[w] |= words[w] ^ first[w];
    }
    Item d;
    std::memcpy(&d, diff, sizeof d);
    textureDiff_ = d.texture;
    keyDiff_ = d.key;
    blendDiff_ = static_cast<uint32_t>(d.blendMode);
}

void SpriteQueue::Empty() noexcept {
    size_ = 0;
    refusedAt_ = SIZE_MAX;
}

size_t SpriteQueue::Size() const {
    return size_;
}

// ---- the batch ----------------------------------------------------------------------------

SpriteBatch::~SpriteBatch() {
    GiveBack();
    delete[] held_;
}

bool SpriteBatch::Hold(gfx::Texture* texture, gfx::Texture** slot) noexcept {
    if (!texture)
        return true;  // null shares slot 0 with whatever texture took it
    if (heldCount_ == heldCapacity_) {
        // At most one reference a quad queued, so the list stops growing with the queue.
        constexpr size_t kInitialHeld = 64;
        const size_t capacity = heldCapacity_ == 0 ? kInitialHeld : heldCapacity_ * 2;
        auto* held = new (std::nothrow) gfx::Texture*[capacity];
        if (!held) {
            queue_.Refuse();
            return false;
        }
        std::copy(held_, held_ + heldCount_, held);
        delete[] held_;
        held_ = held;
        heldCapacity_ = capacity;
    }
    texture->AddRef();
    held_[heldCount_++] = texture;
    *slot = texture;
    return true;
}

void SpriteBatch::GiveBack() noexcept {
    for (size_t i = 0; i < heldCount_; ++i) {
        heldSlots_[HeldSlot(held_[i])] = nullptr;
        held_[i]->Release();
    }
    heldCount_ = 0;
    last_ = nullptr;
}

void SpriteBatch::Flush(gfx::Device* device) {
    // Given back after the draws, and whatever the device does, a throwing call included.
    struct GiveBackOnExit {
        SpriteBatch* batch;
        ~GiveBackOnExit() { batch->GiveBack(); }
    } giveBackOnExit{this};
    queue_.Flush(device);
}

void SpriteBatch::Empty() noexcept {
    queue_.Empty();
    GiveBack();
}

}  // namespace tavro
