// Queue + flush of one frame of quads, SpriteBatch beside the direct group-chain batch, in three
// mixes. The device only counts: the recording fake formats a string per call, which would
// measure the fake instead of the batch, and a real driver's cost is not what is compared here.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "draw/sprite_batch.h"
#include "tests/support/literal_batch.h"

namespace {

using tavro::HResult;
using tavro::kOk;
using tavro::QUADVERTEX;
namespace gfx = tavro::gfx;

class CountingDevice : public gfx::Device {
  public:
    uint32_t Release() override { return 0; }
    HResult Reset(gfx::PresentParams*) override { return kOk; }
    HResult BeginScene() override { return kOk; }
    HResult EndScene() override { return kOk; }
    HResult Present() override { return kOk; }
    HResult Clear(uint32_t, const tavro::Rect*, uint32_t, uint32_t, float, uint32_t) override {
        return kOk;
    }
    HResult SetRenderState(uint32_t, uint32_t) override {
        ++stateCalls;
        return kOk;
    }
    HResult SetTextureStageState(uint32_t, uint32_t, uint32_t) override {
        ++stateCalls;
        return kOk;
    }
    HResult SetFVF(uint32_t) override { return kOk; }
    HResult SetTexture(uint32_t, gfx::Texture*) override {
        ++stateCalls;
        return kOk;
    }
    // The direct batch's one fan a quad.
    HResult DrawPrimitiveUP(uint32_t, uint32_t primitiveCount, const void* vertices, uint32_t) {
        ++drawCalls;
        primitives += primitiveCount;
        benchmark::DoNotOptimize(vertices);
        return kOk;
    }
    HResult DrawIndexedPrimitiveUP(uint32_t, uint32_t, uint32_t, uint32_t primitiveCount,
                                   const void* indices, uint32_t, const void* vertices,
                                   uint32_t) override {
        ++drawCalls;
        primitives += primitiveCount;
        benchmark::DoNotOptimize(indices);
        benchmark::DoNotOptimize(vertices);
        return kOk;
    }
    HResult CreateTexture(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                          gfx::Texture**) override {
        return tavro::kFail;
    }
    HResult SaveBackBuffer(const char*, uint32_t) override { return tavro::kFail; }

    uint64_t drawCalls = 0;
    uint64_t stateCalls = 0;
    uint64_t primitives = 0;
};

class DummyTexture : public gfx::Texture {
  public:
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override { return --refs; }
    HResult GetLevelDesc(uint32_t, gfx::SurfaceDesc*) override { return tavro::kFail; }
    HResult LockRect(uint32_t, gfx::LockedRect*, const tavro::Rect*, uint32_t) override {
        return tavro::kFail;
    }
    HResult UnlockRect(uint32_t) override { return tavro::kFail; }

    uint32_t refs = 1;
};

enum Mix { kOneDepthOneTexture, kDistinctDepths, kTexturesByDepths };

// What a caller queues a sprite from; the vertices are built while queueing, as the quad
// operations do, so the frame's input is not a second copy of every vertex.
struct Sprite {
    float x, y, z;
    gfx::Texture* texture;
};

// One frame's quads: blended sprites (mode 1), 32 x 32 pixels at random places.
std::vector<Sprite> Frame(Mix mix, size_t n) {
    // Each texture its own heap object, as loaded images are.
    static std::vector<std::unique_ptr<DummyTexture>> textures;
    while (textures.size() < 64)
        textures.push_back(std::make_unique<DummyTexture>());

    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> pos(0.0f, 1000.0f);
    std::vector<float> distinct;
    if (mix == kDistinctDepths) {
        for (size_t i = 0; i < n; ++i)
            distinct.push_back(static_cast<float>(i + 1) / static_cast<float>(n + 1));
        std::shuffle(distinct.begin(), distinct.end(), rng);
    }
    std::vector<Sprite> out(n);
    for (size_t i = 0; i < n; ++i) {
        float z = 0.5f;
        gfx::Texture* t = textures[0].get();
        if (mix == kDistinctDepths) {
            z = distinct[i];
        } else if (mix == kTexturesByDepths) {
            z = static_cast<float>(rng() % 16) / 16.0f;
            t = textures[rng() % 64].get();
        }
        const float x = pos(rng);
        out[i] = Sprite{x, pos(rng), z, t};
    }
    return out;
}

// A 32 x 32 blended quad as the quad operations build it.
void Build(QUADVERTEX* v, const Sprite& s) {
    const float l = s.x - 0.5f, t = s.y - 0.5f, r = l + 32.0f, b = t + 32.0f;
    const float xs[4] = {l, r, r, l}, ys[4] = {t, t, b, b};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) {
        v[k].x = xs[k];
        v[k].y = ys[k];
        v[k].z = s.z;
        v[k].rhw = s.z;
        v[k].diffuse = 0x80FFFFFF;
        v[k].u = us[k];
        v[k].v = vs[k];
    }
}

// The direct batch's caller writes the node and links it, as its queueing operations do.
void Queue(tavro::test::LiteralBatch& batch, const Sprite& s) {
    QUADVERTEX v[4];
    Build(v, s);
    batch.Insert(v, s.texture, 1);
}

// The same quad built in place as a queued record.
void Queue(tavro::SpriteBatch& batch, const Sprite& s) {
    if (tavro::QueuedQuad* q = batch.Reserve()) {
        const float l = s.x - 0.5f, t = s.y - 0.5f, r = l + 32.0f, b = t + 32.0f;
        const float xs[4] = {l, r, r, l}, ys[4] = {t, t, b, b};
        for (int k = 0; k < 4; ++k) {
            q->corners.x[k] = xs[k];
            q->corners.y[k] = ys[k];
        }
        q->z = s.z;
        q->diffuse = 0x80FFFFFF;
        q->uLeft = 0;
        q->uRight = 1;
        q->vTop = 0;
        q->vBottom = 1;
        batch.Commit(s.texture, 1);
    }
}

template <class Batch>
void QueueAndFlush(benchmark::State& state) {
    const auto mix = static_cast<Mix>(state.range(0));
    const auto n = static_cast<size_t>(state.range(1));
    const std::vector<Sprite> frame = Frame(mix, n);
    CountingDevice device;
    Batch batch;
    for (auto _ : state) {
        for (const Sprite& s : frame)
            Queue(batch, s);
        batch.Flush(&device);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(1));
    state.counters["ns/quad"] =
        benchmark::Counter(frames * static_cast<double>(n) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["draws/frame"] = static_cast<double>(device.drawCalls) / frames;
    state.counters["states/frame"] = static_cast<double>(device.stateCalls) / frames;
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int mix : {kOneDepthOneTexture, kDistinctDepths, kTexturesByDepths}) {
        for (int n : {1000, 10000, 100000})
            b->Args({mix, n});
    }
    b->ArgNames({"mix", "quads"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK_TEMPLATE(QueueAndFlush, tavro::SpriteBatch)->Apply(Sizes);

// The baseline is quadratic in distinct depths: at 100,000 one frame takes seconds, so it runs
// once.
void BaselineSizes(benchmark::internal::Benchmark* b) {
    for (int mix : {kOneDepthOneTexture, kDistinctDepths, kTexturesByDepths}) {
        for (int n : {1000, 10000, 100000}) {
            if (mix == kDistinctDepths && n == 100000)
                continue;
            b->Args({mix, n});
        }
    }
    b->ArgNames({"mix", "quads"})->Unit(benchmark::kMicrosecond);
}
BENCHMARK_TEMPLATE(QueueAndFlush, tavro::test::LiteralBatch)->Apply(BaselineSizes);
BENCHMARK_TEMPLATE(QueueAndFlush, tavro::test::LiteralBatch)
    ->Args({kDistinctDepths, 100000})
    ->ArgNames({"mix", "quads"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
