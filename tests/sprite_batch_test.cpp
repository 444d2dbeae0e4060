// The sprite batch against the recording fake device: draw order, the states a flush sets, how
// quads are grouped into draw calls, growth and its failure and a randomized comparison with the
// direct group-chain batch (all on the queue, to which textures are addresses), and the
// references the batch holds on the textures of its quads.
#include "draw/sprite_batch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "draw/quad_expand.h"
#include "platform/fake/fake_graphics.h"
#include "tests/support/literal_batch.h"

namespace {

using tavro::QuadCorners;
using tavro::QUADVERTEX;
using tavro::QueuedQuad;
using tavro::SpriteBatch;
using tavro::SpriteQueue;
using tavro::gfx::Texture;

constexpr size_t kPerCall = SpriteQueue::kMaxQuadsPerCall;

// Queues a quad given as its four vertices (top-left, top-right, bottom-right, bottom-left) into
// a queue or a batch through Reserve and Commit, as the quad operations do; false when it was
// dropped. The vertices must have the shape of a QueuedQuad: the first one's z and colour stand
// for all four, u comes from vertices 0 and 1 and v from 0 and 2.
bool Commit(SpriteQueue& queue, Texture* texture, int32_t blendMode) {
    queue.Commit(texture, blendMode);
    return true;
}
bool Commit(SpriteBatch& batch, Texture* texture, int32_t blendMode) {
    return batch.Commit(texture, blendMode);
}

template <class Batch>
bool Insert(Batch& batch, const QUADVERTEX v[4], Texture* texture, int32_t blendMode) {
    QueuedQuad* q = batch.Reserve();
    if (!q)
        return false;
    for (int k = 0; k < 4; ++k) {
        q->corners.x[k] = v[k].x;
        q->corners.y[k] = v[k].y;
    }
    q->z = v[0].z;
    q->diffuse = v[0].diffuse;
    q->uLeft = v[0].u;
    q->uRight = v[1].u;
    q->vTop = v[0].v;
    q->vBottom = v[2].v;
    return Commit(batch, texture, blendMode);
}

// A quad whose vertices carry a tag (x and diffuse) so the draws tell which quad they are.
struct TaggedQuad {
    QUADVERTEX v[4];
};
TaggedQuad Quad(float z, uint32_t tag) {
    TaggedQuad q{};
    for (int k = 0; k < 4; ++k)
        q.v[k] = QUADVERTEX{static_cast<float>(tag), static_cast<float>(k), z, z, tag, 0, 0};
    return q;
}

Texture* FakeTexturePointer(uintptr_t address) {
    return reinterpret_cast<Texture*>(address);
}

struct DeviceFixture : ::testing::Test {
    DeviceFixture() : device(new tavro::fake::FakeDevice(&graphics)) {}
    ~DeviceFixture() override { device->Release(); }

    // The quads drawn, in order, as their first vertices; checks every call is an indexed
    // triangle list with the fixed pattern.
    std::vector<QUADVERTEX> DrawnQuads() const {
        std::vector<QUADVERTEX> out;
        for (const auto& d : device->draws) {
            EXPECT_EQ(d.primitiveType, tavro::gfx::kPtTriangleList);
            const size_t quads = d.vertexBytes.size() / (4 * sizeof(QUADVERTEX));
            EXPECT_EQ(d.primitiveCount, quads * 2);
            for (size_t q = 0; q < quads; ++q) {
                const uint16_t b = static_cast<uint16_t>(q * 4);
                const std::vector<uint16_t> want{
                    b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                    b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
                const std::vector<uint16_t> got(d.indices.begin() + static_cast<long>(q * 6),
                                                d.indices.begin() + static_cast<long>(q * 6 + 6));
                EXPECT_EQ(got, want) << "quad " << q;
                QUADVERTEX v;
                std::memcpy(&v, d.vertexBytes.data() + q * 4 * sizeof(QUADVERTEX), sizeof v);
                out.push_back(v);
            }
        }
        return out;
    }
    std::vector<uint32_t> DrawnTags() const {
        std::vector<uint32_t> tags;
        for (const auto& v : DrawnQuads())
            tags.push_back(v.diffuse);
        return tags;
    }

    tavro::fake::FakeGraphics graphics;
    tavro::fake::FakeDevice* device;
    SpriteQueue batch;
};

// ---- Draw order ------------------------------------------------------------------------------

using BatchOrder = DeviceFixture;

TEST_F(BatchOrder, KeyThenTextureThenMostRecentFirst) {
    // Texture 0 is null; 1 .. 3 have ascending addresses.
    Texture* const tex[] = {nullptr, FakeTexturePointer(0x1000), FakeTexturePointer(0x2000),
                            FakeTexturePointer(0x3000)};
    struct Entry {
        float z;
        int texture;
        int32_t mode;
    };
    struct Case {
        const char* name;
        std::vector<Entry> inserts;   // tagged 0, 1, 2, ... in queueing order
        std::vector<uint32_t> order;  // tags in draw order
    } cases[] = {
        {"same z, texture and mode 1: last queued first",
         {{0.5f, 1, 1}, {0.5f, 1, 1}, {0.5f, 1, 1}},
         {2, 1, 0}},
        {"one key and one texture, the modes mixed: last queued first",
         {{0.5f, 1, 1}, {0.5f, 1, 2}, {0.5f, 1, 1}, {0.5f, 1, 7}},
         {3, 2, 1, 0}},
        {"untextured first, then ascending texture address",
         {{0.5f, 3, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}, {0.5f, 2, 0}},
         {2, 1, 3, 0}},
        {"opaque at 0.9 before blended at 0.1", {{0.1f, 0, 1}, {0.9f, 0, 0}}, {1, 0}},
        {"opaque ascending z", {{0.7f, 0, 0}, {0.2f, 0, 0}, {0.4f, 0, 0}}, {1, 2, 0}},
        {"blended descending z", {{0.2f, 0, 1}, {0.7f, 0, 2}, {0.4f, 0, 1}}, {1, 2, 0}},
        {"mode 3 keyed 10 - z", {{0.4f, 0, 1}, {0.5f, 0, 3}}, {1, 0}},
        {"z outside 0..1: opaque at 12 after blended at 0.5",
         {{12.0f, 0, 0}, {0.5f, 0, 1}},
         {1, 0}},
        {"negative opaque z first", {{0.0f, 0, 0}, {-1.0f, 0, 0}}, {1, 0}},
        {"the key wins over the texture", {{0.2f, 3, 0}, {0.3f, 0, 0}}, {0, 1}},
        {"-0 and +0 are one key: texture decides", {{-0.0f, 2, 0}, {0.0f, 1, 0}}, {1, 0}},
        {"-0 and +0 are one key: recency decides",
         {{0.0f, 1, 0}, {-0.0f, 1, 0}, {0.0f, 1, 0}},
         {2, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device->draws.clear();
        uint32_t tag = 0;
        for (const auto& in : c.inserts)
            ASSERT_TRUE(Insert(batch, Quad(in.z, tag++).v, tex[in.texture], in.mode));
        batch.Flush(device);
        EXPECT_EQ(DrawnTags(), c.order);
    }
}

// ---- Device states -----------------------------------------------------------------------------

using BatchStates = DeviceFixture;

TEST_F(BatchStates, SetOnlyOnChangeAndAfreshEveryFlush) {
    Texture* const t = FakeTexturePointer(0x1000);
    Insert(batch, Quad(0.1f, 0).v, nullptr, 0);
    Insert(batch, Quad(0.1f, 1).v, t, 0);
    Insert(batch, Quad(0.2f, 2).v, t, 0);  // same state as the one before: same call
    Insert(batch, Quad(0.5f, 3).v, t, 1);  // key 9.5
    Insert(batch, Quad(0.4f, 4).v, t, 3);  // key 9.6: sets no factors
    Insert(batch, Quad(0.3f, 5).v, nullptr, 2);
    batch.Flush(device);

    const std::string draw = "DrawIndexedPrimitiveUP(TRIANGLELIST,0,";
    const std::vector<std::string> want{
        "SetRenderState(SRCBLEND,ONE)",
        "SetRenderState(DESTBLEND,ZERO)",
        "SetTexture(0,null)",
        "SetTextureStageState(0,ALPHAOP,SELECTARG2)",
        "SetTextureStageState(0,COLOROP,SELECTARG2)",
        draw + "4,2,INDEX16,28)",
        "SetTexture(0)",
        "SetTextureStageState(0,ALPHAOP,MODULATE)",
        "SetTextureStageState(0,COLOROP,MODULATE)",
        draw + "8,4,INDEX16,28)",
        "SetRenderState(SRCBLEND,SRCALPHA)",
        "SetRenderState(DESTBLEND,INVSRCALPHA)",
        draw + "4,2,INDEX16,28)",
        draw + "4,2,INDEX16,28)",  // mode 3: a call of its own, factors left as mode 1 set them
        "SetRenderState(SRCBLEND,SRCALPHA)",
        "SetRenderState(DESTBLEND,ONE)",
        "SetTexture(0,null)",
        "SetTextureStageState(0,ALPHAOP,SELECTARG2)",
        "SetTextureStageState(0,COLOROP,SELECTARG2)",
        draw + "4,2,INDEX16,28)",
    };
    EXPECT_EQ(device->calls, want);
    EXPECT_EQ(DrawnTags(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(device->draws.size(), 5u);
    EXPECT_EQ(device->draws[3].srcBlend, tavro::gfx::kBlendSrcAlpha);
    EXPECT_EQ(device->draws[3].destBlend, tavro::gfx::kBlendInvSrcAlpha);
    EXPECT_EQ(device->draws[3].texture, t);

    // The device still holds mode 2 and a null texture; a new flush sets its states anyway.
    device->calls.clear();
    Insert(batch, Quad(0.3f, 6).v, nullptr, 2);
    batch.Flush(device);
    EXPECT_EQ(device->calls,
              (std::vector<std::string>{
                  "SetRenderState(SRCBLEND,SRCALPHA)", "SetRenderState(DESTBLEND,ONE)",
                  "SetTexture(0,null)", "SetTextureStageState(0,ALPHAOP,SELECTARG2)",
                  "SetTextureStageState(0,COLOROP,SELECTARG2)", draw + "4,2,INDEX16,28)"}));
}

TEST_F(BatchStates, ModesBeyondTwoSetNoFactorsEvenFirst) {
    Insert(batch, Quad(0.5f, 0).v, nullptr, 3);
    Insert(batch, Quad(0.5f, 1).v, nullptr, -1);  // -1 equals the fresh tracking value
    batch.Flush(device);
    EXPECT_TRUE(device->CallsStartingWith("SetRenderState").empty());
    EXPECT_EQ(device->CallsStartingWith("SetTexture(").size(), 1u);
    EXPECT_EQ(device->draws.size(), 2u);  // the modes differ, so the calls do
}

TEST_F(BatchStates, NothingQueuedMeansNoDeviceCall) {
    batch.Flush(device);
    Insert(batch, Quad(0.5f, 0).v, nullptr, 0);
    batch.Flush(device);
    const size_t afterOne = device->calls.size();
    batch.Flush(device);  // emptied by the flush before
    Insert(batch, Quad(0.5f, 1).v, nullptr, 0);
    batch.Empty();
    batch.Flush(device);
    EXPECT_EQ(afterOne, 6u);
    EXPECT_EQ(device->calls.size(), afterOne);
    EXPECT_EQ(batch.Size(), 0u);
}

// ---- Draw calls --------------------------------------------------------------------------------

using BatchCalls = DeviceFixture;

TEST_F(BatchCalls, OneCallForTenThousandSpritesOfOneState) {
    Texture* const t = FakeTexturePointer(0x1000);
    for (uint32_t i = 0; i < 10000; ++i)
        ASSERT_TRUE(Insert(batch, Quad(0.5f, i).v, t, 1));
    batch.Flush(device);
    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_EQ(device->calls.back(),
              "DrawIndexedPrimitiveUP(TRIANGLELIST,0,40000,20000,INDEX16,28)");
    const std::vector<QUADVERTEX> quads = DrawnQuads();  // checks the index pattern
    ASSERT_EQ(quads.size(), 10000u);
    for (uint32_t i = 0; i < 10000; ++i)
        ASSERT_EQ(quads[i].diffuse, 9999 - i);
    // All four vertices of every quad, in queueing order, contiguous.
    const auto& bytes = device->draws[0].vertexBytes;
    const TaggedQuad want = Quad(0.5f, 9999 - 1234);
    EXPECT_EQ(std::memcmp(bytes.data() + 4 * sizeof(QUADVERTEX) * 1234, want.v, sizeof want.v), 0);
}

TEST_F(BatchCalls, RunsLongerThanSixteenBitIndicesSplitWithoutStateChanges) {
    const size_t n = 2 * kPerCall + 5;
    for (size_t i = 0; i < n; ++i)
        ASSERT_TRUE(Insert(batch, Quad(0.5f, static_cast<uint32_t>(i)).v, nullptr, 0));
    batch.Flush(device);
    ASSERT_EQ(device->draws.size(), 3u);
    EXPECT_EQ(device->draws[0].primitiveCount, kPerCall * 2);
    EXPECT_EQ(device->draws[1].primitiveCount, kPerCall * 2);
    EXPECT_EQ(device->draws[2].primitiveCount, 10u);
    // The states once, then the three calls back to back.
    ASSERT_EQ(device->calls.size(), 5u + 3u);
    for (size_t i = 5; i < 8; ++i)
        EXPECT_EQ(device->calls[i].rfind("DrawIndexedPrimitiveUP", 0), 0u) << device->calls[i];
    const std::vector<uint32_t> tags = DrawnTags();
    ASSERT_EQ(tags.size(), n);
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(tags[i], n - 1 - i);
}

// ---- Storage -----------------------------------------------------------------------------------

using BatchStorage = DeviceFixture;

TEST_F(BatchStorage, GrowthKeepsOrderAndFailureDropsOnlyTheNewQuad) {
    batch.SetCapacityLimit(1500);
    for (uint32_t i = 0; i < 1500; ++i)  // grows once on the way, at 1024
        ASSERT_TRUE(Insert(batch, Quad(static_cast<float>(i % 7), i).v, nullptr, 0));
    EXPECT_FALSE(Insert(batch, Quad(-1.0f, 9999).v, nullptr, 0));
    EXPECT_EQ(batch.LastQuad(), nullptr);
    EXPECT_EQ(batch.Size(), 1500u);
    EXPECT_FALSE(Insert(batch, Quad(-1.0f, 9999).v, nullptr, 0));  // tries again, fails again

    batch.SetCapacityLimit(0);
    ASSERT_TRUE(Insert(batch, Quad(3.5f, 1500).v, nullptr, 0));
    ASSERT_NE(batch.LastQuad(), nullptr);
    EXPECT_EQ(batch.LastQuad()->x[0], 1500.0f);
    batch.Flush(device);

    std::vector<uint32_t> want;
    for (int z = 0; z < 7; ++z) {
        if (z == 4)
            want.push_back(1500);  // key 3.5
        for (uint32_t i = 1500; i-- > 0;) {
            if (i % 7 == static_cast<uint32_t>(z))
                want.push_back(i);
        }
    }
    EXPECT_EQ(DrawnTags(), want);
}

TEST_F(BatchStorage, ReserveFailsAtTheLimitAndTheCommittedQuadsKeepTheirOrder) {
    batch.SetCapacityLimit(1024);
    for (uint32_t i = 0; i < 1024; ++i) {
        QueuedQuad* q = batch.Reserve();
        ASSERT_NE(q, nullptr);
        *q = QueuedQuad{};
        q->z = i % 2 ? 0.25f : 0.75f;
        q->diffuse = i;
        batch.Commit(nullptr, 0);
    }
    EXPECT_EQ(batch.Reserve(), nullptr);
    EXPECT_EQ(batch.LastQuad(), nullptr);
    batch.Flush(device);
    const std::vector<uint32_t> tags = DrawnTags();
    ASSERT_EQ(tags.size(), 1024u);
    EXPECT_EQ(tags.front(), 1023u);  // the last odd one, at 0.25
    EXPECT_EQ(tags[511], 1u);
    EXPECT_EQ(tags[512], 1022u);
    EXPECT_EQ(tags.back(), 0u);
}

// A record with every field distinct, and its four vertices written out by hand.
const QueuedQuad kSampleQuad{{{1.5f, 2.25f, -3.0f, 4e-39f}, {5.0f, -6.5f, 7.75f, 8.125f}},
                             0.375f,
                             0x80FF4020u,
                             0.0625f,
                             0.875f,
                             0.1f,
                             0.9f,
                             nullptr};
const QUADVERTEX kSampleVertices[4] = {
    {1.5f, 5.0f, 0.375f, 0.375f, 0x80FF4020u, 0.0625f, 0.1f},
    {2.25f, -6.5f, 0.375f, 0.375f, 0x80FF4020u, 0.875f, 0.1f},
    {-3.0f, 7.75f, 0.375f, 0.375f, 0x80FF4020u, 0.875f, 0.9f},
    {4e-39f, 8.125f, 0.375f, 0.375f, 0x80FF4020u, 0.0625f, 0.9f}};

TEST_F(BatchStorage, FlushExpandsEachRecordIntoFourVerticesExactly) {
    QueuedQuad* q = batch.Reserve();
    ASSERT_NE(q, nullptr);
    *q = kSampleQuad;
    batch.Commit(FakeTexturePointer(0x1000), 1);
    batch.Flush(device);
    ASSERT_EQ(device->draws.size(), 1u);
    const auto& bytes = device->draws[0].vertexBytes;
    ASSERT_EQ(bytes.size(), sizeof kSampleVertices);
    EXPECT_EQ(std::memcmp(bytes.data(), kSampleVertices, sizeof kSampleVertices), 0);
}

// The flush above takes whichever form the build has; here each form on its own, on the sample
// and on a record whose bits must pass untouched: -0, infinity, signalling and quiet NaNs, the
// smallest denormal as z and a colour that reads as a NaN.
TEST(QuadExpansion, EveryFormCopiesEachFieldBitForBit) {
    auto bits = [](uint32_t b) {
        float f;
        std::memcpy(&f, &b, sizeof f);
        return f;
    };
    const float nan = bits(0x7F800001u), inf = bits(0x7F800000u), quiet = bits(0xFFC00000u);
    const float tiny = bits(0x00000001u);
    const QueuedQuad odd{{{-0.0f, nan, 1e30f, inf}, {nan, -0.0f, 3.0f, -4.0f}},
                         tiny,
                         0xFFFFFFFFu,
                         nan,
                         -0.0f,
                         quiet,
                         2.0f,
                         nullptr};
    const QUADVERTEX oddVertices[4] = {{-0.0f, nan, tiny, tiny, 0xFFFFFFFFu, nan, quiet},
                                       {nan, -0.0f, tiny, tiny, 0xFFFFFFFFu, -0.0f, quiet},
                                       {1e30f, 3.0f, tiny, tiny, 0xFFFFFFFFu, -0.0f, 2.0f},
                                       {inf, -4.0f, tiny, tiny, 0xFFFFFFFFu, nan, 2.0f}};
    const struct {
        const QueuedQuad& quad;
        const QUADVERTEX* want;
    } cases[] = {{kSampleQuad, kSampleVertices}, {odd, oddVertices}};
    using Form = void (*)(const QueuedQuad&, QUADVERTEX*);
    std::vector<std::pair<const char*, Form>> forms{{"fields", tavro::ExpandQuadFields}};
#ifdef TAVRO_HAS_SSE2
    forms.emplace_back("sse2", tavro::ExpandQuadSse2);
#endif
    for (const auto& [name, expand] : forms) {
        for (const auto& c : cases) {
            SCOPED_TRACE(name);
            QUADVERTEX got[4];
            std::memset(got, 0xAB, sizeof got);
            expand(c.quad, got);
            EXPECT_EQ(std::memcmp(got, c.want, sizeof got), 0);
        }
    }
}

TEST_F(BatchStorage, StorageIsReusedAcrossFlushes) {
    for (int frame = 0; frame < 3; ++frame) {
        for (uint32_t i = 0; i < 3000; ++i)
            ASSERT_TRUE(Insert(batch, Quad(0.5f, i).v, nullptr, 0));
        batch.Flush(device);
    }
    const size_t capacity = batch.Capacity();
    batch.SetCapacityLimit(capacity);  // any further growth would fail
    for (uint32_t i = 0; i < capacity; ++i)
        ASSERT_TRUE(Insert(batch, Quad(0.5f, i).v, nullptr, 0));
    EXPECT_EQ(batch.Capacity(), capacity);
}

TEST_F(BatchStorage, LastQuadIsTheQuadJustQueued) {
    EXPECT_EQ(batch.LastQuad(), nullptr);
    Insert(batch, Quad(0.5f, 0).v, nullptr, 0);
    Insert(batch, Quad(0.5f, 1).v, nullptr, 0);
    QuadCorners* last = batch.LastQuad();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->x[0], 1.0f);  // the tag of the second quad
    // Moving corners moves the drawn quad.
    last->x[1] = 77.0f;
    last->y[2] = -5.0f;
    batch.Flush(device);
    const auto& bytes = device->draws.at(0).vertexBytes;
    QUADVERTEX first[4];
    std::memcpy(first, bytes.data(), sizeof first);
    EXPECT_EQ(first[0].diffuse, 1u);
    EXPECT_EQ(first[1].x, 77.0f);
    EXPECT_EQ(first[2].y, -5.0f);
    EXPECT_EQ(first[3].y, 3.0f);
    EXPECT_EQ(batch.LastQuad(), nullptr);

    Insert(batch, Quad(0.5f, 2).v, nullptr, 0);
    batch.Empty();
    EXPECT_EQ(batch.LastQuad(), nullptr);
}

TEST_F(BatchStorage, EmptyingDrawsNothingAndForgetsTheQueue) {
    Insert(batch, Quad(0.5f, 0).v, FakeTexturePointer(0x1000), 1);
    batch.Empty();
    EXPECT_EQ(batch.Size(), 0u);
    Insert(batch, Quad(0.5f, 1).v, nullptr, 0);
    batch.Flush(device);
    EXPECT_EQ(DrawnTags(), std::vector<uint32_t>{1});
    EXPECT_TRUE(device->CallsStartingWith("SetTexture(0)").empty());
}

// ---- Texture references --------------------------------------------------------------------

// A device that notes, at every draw, how many textures are alive.
class LiveCountingDevice : public tavro::fake::FakeDevice {
  public:
    using FakeDevice::FakeDevice;
    tavro::HResult DrawIndexedPrimitiveUP(uint32_t type, uint32_t minVertexIndex,
                                          uint32_t vertexCount, uint32_t primitiveCount,
                                          const void* indices, uint32_t indexFormat,
                                          const void* vertices, uint32_t stride) override {
        liveAtDraw.push_back(owner->liveTextures);
        return FakeDevice::DrawIndexedPrimitiveUP(type, minVertexIndex, vertexCount, primitiveCount,
                                                  indices, indexFormat, vertices, stride);
    }
    std::vector<int> liveAtDraw;
};

struct HoldFixture : ::testing::Test {
    HoldFixture() : device(new LiveCountingDevice(&graphics)) {}
    ~HoldFixture() override {
        for (auto* t : spare)
            t->Release();
        device->Release();
    }
    tavro::fake::FakeTexture* NewTexture() {
        return new tavro::fake::FakeTexture(&graphics, 8, 8, 1, 0, tavro::gfx::kFmtA8R8G8B8, 1);
    }
    // Two textures whose places in the batch's table of held textures are the same or not.
    std::pair<tavro::fake::FakeTexture*, tavro::fake::FakeTexture*> Pair(bool sameSlot) {
        std::vector<tavro::fake::FakeTexture*> made;
        for (;;) {
            tavro::fake::FakeTexture* t = NewTexture();
            for (auto* other : made) {
                if ((SpriteBatch::HeldSlot(t) == SpriteBatch::HeldSlot(other)) == sameSlot) {
                    for (auto* m : made) {
                        if (m != other)
                            spare.push_back(m);
                    }
                    return {other, t};
                }
            }
            made.push_back(t);
        }
    }

    tavro::fake::FakeGraphics graphics;
    LiveCountingDevice* device;
    std::vector<tavro::fake::FakeTexture*> spare;
};

using BatchHolds = HoldFixture;

TEST_F(BatchHolds, OneReferenceATextureKeepsReleasedTexturesAliveUntilTheyAreDrawn) {
    auto [a, b] = Pair(false);
    SpriteBatch batch;
    Texture* const queued[] = {a, a, nullptr, a, b, b, a};  // null needs nothing
    uint32_t tag = 0;
    for (Texture* t : queued)
        ASSERT_TRUE(Insert(batch, Quad(0.5f, tag++).v, t, 1));
    EXPECT_EQ(batch.Held(), 2u);
    EXPECT_EQ(a->refs, 2u);
    EXPECT_EQ(b->refs, 2u);
    // The owners let go while the quads wait: both stay alive through the draws.
    a->Release();
    b->Release();
    const int others = static_cast<int>(spare.size());
    EXPECT_EQ(graphics.liveTextures, others + 2);
    batch.Flush(device);
    size_t drawn = 0;
    for (const auto& d : device->draws)
        drawn += d.primitiveCount / 2;
    EXPECT_EQ(drawn, 7u);
    ASSERT_FALSE(device->liveAtDraw.empty());
    for (int live : device->liveAtDraw)
        EXPECT_EQ(live, others + 2);
    EXPECT_EQ(graphics.liveTextures, others);  // given back once drawn
    EXPECT_EQ(batch.Held(), 0u);
}

TEST_F(BatchHolds, EmptyingFailingAndTheEndOfTheBatchGiveBackWithoutDrawing) {
    tavro::fake::FakeTexture* a = NewTexture();
    {
        SpriteBatch batch;
        ASSERT_TRUE(Insert(batch, Quad(0.5f, 0).v, a, 0));
        batch.Empty();
        EXPECT_EQ(a->refs, 1u);
        EXPECT_EQ(batch.Size(), 0u);
        // A quad refused for want of room takes no reference.
        batch.SetCapacityLimit(1024);
        for (uint32_t i = 0; i < 1024; ++i)
            ASSERT_TRUE(Insert(batch, Quad(0.5f, i).v, nullptr, 0));
        EXPECT_FALSE(Insert(batch, Quad(0.5f, 1024).v, a, 0));
        EXPECT_EQ(batch.LastQuad(), nullptr);
        EXPECT_EQ(a->refs, 1u);
        batch.Empty();
        // A batch that goes away with quads queued gives their references back.
        batch.SetCapacityLimit(0);
        ASSERT_TRUE(Insert(batch, Quad(0.5f, 0).v, a, 0));
        ASSERT_TRUE(Insert(batch, Quad(0.5f, 1).v, a, 0));
        EXPECT_EQ(a->refs, 2u);
    }
    EXPECT_EQ(a->refs, 1u);
    EXPECT_TRUE(device->draws.empty());
    a->Release();
    EXPECT_EQ(graphics.liveTextures, 0);
}

TEST_F(BatchHolds, InterleavedTexturesAreHeldOnceEachAndTexturesSharingASlotOnceATurn) {
    for (const bool sameSlot : {false, true}) {
        SCOPED_TRACE(sameSlot ? "one slot" : "two slots");
        auto [a, b] = Pair(sameSlot);
        const size_t quads = 3000;
        const size_t held = sameSlot ? quads : 2;
        SpriteBatch batch;
        for (int frame = 0; frame < 3; ++frame) {
            for (uint32_t i = 0; i < quads; ++i)
                ASSERT_TRUE(Insert(batch, Quad(0.5f, i).v, i % 2 ? b : a, 1));
            EXPECT_EQ(batch.Held(), held);
            EXPECT_EQ(a->refs + b->refs, 2 + held);
            batch.Flush(device);
            EXPECT_EQ(a->refs + b->refs, 2u);
        }
        a->Release();
        b->Release();
    }
    for (auto* t : spare)
        t->Release();
    spare.clear();
    EXPECT_EQ(graphics.liveTextures, 0);
}

// ---- Against the direct group-chain batch
// --------------------------------------------------------

// Every call of a flush, with each quad drawn as one "draw" entry followed by its vertices, so
// a batched call and a call per quad read the same when they draw the same.
std::vector<std::string> Transcript(const tavro::fake::FakeDevice& d) {
    std::vector<std::string> out;
    size_t drawIndex = 0;
    for (const auto& c : d.calls) {
        if (c.rfind("Draw", 0) != 0) {
            out.push_back(c);
            continue;
        }
        const auto& draw = d.draws.at(drawIndex++);
        const size_t quads = draw.vertexBytes.size() / (4 * sizeof(QUADVERTEX));
        for (size_t q = 0; q < quads; ++q) {
            out.push_back("draw");
            out.emplace_back(
                reinterpret_cast<const char*>(draw.vertexBytes.data()) + q * 4 * sizeof(QUADVERTEX),
                4 * sizeof(QUADVERTEX));
        }
    }
    return out;
}

// Maximal runs of equal blend mode and texture in the direct batch's draws.
size_t StateRuns(const tavro::fake::FakeDevice& d, const std::vector<int32_t>& modeByTag) {
    size_t runs = 0;
    for (size_t i = 0; i < d.draws.size(); ++i) {
        QUADVERTEX v;
        std::memcpy(&v, d.draws[i].vertexBytes.data(), sizeof v);
        int32_t mode = modeByTag.at(v.diffuse);
        if (i == 0) {
            ++runs;
            continue;
        }
        QUADVERTEX p;
        std::memcpy(&p, d.draws[i - 1].vertexBytes.data(), sizeof p);
        if (d.draws[i].texture != d.draws[i - 1].texture || mode != modeByTag.at(p.diffuse))
            ++runs;
    }
    return runs;
}

// The recording fake with the triangle fans the direct batch draws, logged and kept as the fake
// keeps its own draws.
class FanRecordingDevice : public tavro::fake::FakeDevice {
  public:
    using FakeDevice::FakeDevice;
    tavro::HResult DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices,
                                   uint32_t stride) {
        calls.push_back("DrawPrimitiveUP(" +
                        (type == tavro::test::kPtTriangleFan ? std::string("TRIANGLEFAN")
                                                             : std::to_string(type)) +
                        "," + std::to_string(primitiveCount) + "," + std::to_string(stride) + ")");
        tavro::fake::FakeDraw d = Snapshot(type, primitiveCount);
        const auto* bytes = static_cast<const uint8_t*>(vertices);
        d.vertexBytes.assign(bytes, bytes + static_cast<size_t>(primitiveCount + 2) * stride);
        draws.push_back(std::move(d));
        return tavro::kOk;
    }
};

// Queues the same quads into the batch and the direct batch and compares what the two flushes
// draw, call by call and vertex by vertex.
struct ReferenceFixture : ::testing::Test {
    ReferenceFixture()
        : mine(new tavro::fake::FakeDevice(&graphics)),
          literal(new FanRecordingDevice(&graphics)) {}
    ~ReferenceFixture() override {
        mine->Release();
        literal->Release();
    }

    struct In {
        float z;
        Texture* texture;
        int32_t mode;
    };
    void ExpectSameDraws(const std::vector<In>& inserts) {
        std::vector<int32_t> modeByTag;
        for (uint32_t i = 0; i < inserts.size(); ++i) {
            const In& in = inserts[i];
            modeByTag.push_back(in.mode);
            const TaggedQuad q = Quad(in.z, i);
            ASSERT_TRUE(Insert(batch, q.v, in.texture, in.mode));
            ASSERT_TRUE(reference.Insert(q.v, in.texture, in.mode));
        }
        for (tavro::fake::FakeDevice* d :
             std::initializer_list<tavro::fake::FakeDevice*>{mine, literal}) {
            d->calls.clear();
            d->draws.clear();
        }
        batch.Flush(mine);
        reference.Flush(literal);
        ASSERT_EQ(Transcript(*mine), Transcript(*literal));
        EXPECT_EQ(mine->draws.size(), StateRuns(*literal, modeByTag));
    }

    tavro::fake::FakeGraphics graphics;
    tavro::fake::FakeDevice* mine;
    FanRecordingDevice* literal;
    SpriteQueue batch;
    tavro::test::LiteralBatch reference;
};

using BatchReference = ReferenceFixture;

TEST_F(BatchReference, RandomMixesMatchTheGroupChainBatch) {
    auto* real = new tavro::fake::FakeTexture(&graphics, 8, 8, 1, 0, tavro::gfx::kFmtA8R8G8B8, 1);
    // Nearby addresses, as textures from one heap have; and addresses spread over the whole
    // word, so that every digit of the texture takes part.
    Texture* const nearby[] = {nullptr, FakeTexturePointer(0x1000), FakeTexturePointer(0x1040),
                               FakeTexturePointer(0x3000)};
    Texture* const spread[] = {nullptr,
                               real,
                               FakeTexturePointer(0x10),
                               FakeTexturePointer(0x40000000),
                               FakeTexturePointer(~uintptr_t{0xFFF}),
                               FakeTexturePointer(~uintptr_t{0xF})};
    const float depths[] = {0.0f, -0.0f, 0.25f, 0.5f, 1.0f, 12.0f, -3.0f, 9.75f, 1e-30f};
    const int32_t modes[] = {0, 0, 1, 1, 2, 3, -1, 7};
    // Few keys and nearby textures leave room in the sorted words for modes that differ in
    // most of their bits, so the modes travel through the sort with the index.
    const float narrowDepths[] = {0.25f, 0.5f, 0.75f};
    const int32_t narrowModes[] = {-1, 7, 1};
    // The modes callers use differ in two bits: the sorted words then carry a small mode field,
    // and with many depths and nearby textures take up to four passes.
    const int32_t usualModes[] = {0, 1, 2};

    std::mt19937 rng(20240601);
    const size_t sizes[] = {1, 2, 7, 100, 1021, 1022, 1023, 3000};
    for (const size_t n : sizes) {
        for (int round = 0; round < 7; ++round) {
            SCOPED_TRACE(::testing::Message() << "n " << n << " round " << round);
            // Few depths make ties common; many make nearly every key distinct.
            const bool narrow = round == 4;
            const bool usual = round >= 5;
            const bool fewDepths = round % 2 == 0;
            const bool spreadTextures = round == 2 || round == 3;
            std::vector<In> inserts;
            for (uint32_t i = 0; i < n; ++i) {
                const float z = narrow ? narrowDepths[rng() % std::size(narrowDepths)]
                                : fewDepths
                                    ? depths[rng() % std::size(depths)]
                                    : std::uniform_real_distribution<float>(-0.5f, 1.5f)(rng);
                Texture* t = spreadTextures ? spread[rng() % std::size(spread)]
                                            : nearby[rng() % std::size(nearby)];
                const int32_t mode = narrow  ? narrowModes[rng() % std::size(narrowModes)]
                                     : usual ? usualModes[rng() % std::size(usualModes)]
                                             : modes[rng() % std::size(modes)];
                inserts.push_back({z, t, mode});
            }
            ExpectSameDraws(inserts);
        }
    }
    real->Release();
}

// From 65,536 quads the sort takes wider digits: nearby textures at 16 depths (15 bits that
// differ) sort in one pass, textures far apart at 300 depths in several.
TEST_F(BatchReference, LargeFlushesMatchTheGroupChainBatch) {
    Texture* const nearby[] = {nullptr, FakeTexturePointer(0x1000), FakeTexturePointer(0x1040),
                               FakeTexturePointer(0x3000)};
    Texture* const far[] = {nullptr, FakeTexturePointer(0x1000), FakeTexturePointer(0x7f0000)};
    std::mt19937 rng(7);
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "far textures, 300 depths" : "nearby textures, 16 depths");
        const uint32_t depths = wide ? 300 : 16;
        // Few groups keep the direct batch fast at this size.
        std::vector<In> inserts;
        for (uint32_t i = 0; i < 70000; ++i) {
            const auto z = static_cast<float>(rng() % depths) / static_cast<float>(depths);
            Texture* t = wide ? far[rng() % std::size(far)] : nearby[rng() % std::size(nearby)];
            inserts.push_back({z, t, rng() % 8 == 0 ? 2 : 1});
        }
        ExpectSameDraws(inserts);
    }
}

}  // namespace
