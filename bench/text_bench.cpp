// DxPlainMes of a 1,000-character line mixing ASCII and Shift-JIS, glyphs warm: the cost per
// character of queueing it, and of a whole frame with the flush, with the draw calls it takes, in
// the blend mode of the argument (0: whole cells; 1: ink alone, the spaces left out).
#include <benchmark/benchmark.h>

#include <string>

#include "draw/context.h"
#include "include/tavro.h"
#include "platform/fake/fake_platform.h"

namespace {

constexpr int kChars = 1000;

// "Tavro " and テキスト (four two-byte characters) repeated up to kChars characters.
std::string MixedLine() {
    const char* pieces[] = {"T", "a",        "v",        "r",        "o",
                            " ", "\x83\x65", "\x83\x4c", "\x83\x58", "\x83\x67"};
    std::string line;
    for (int i = 0; i < kChars; ++i)
        line += pieces[i % 10];
    return line;
}

class TextBench {
  public:
    TextBench() : line(MixedLine()) {
        tavro::SetPlatformForTesting(&fake.platform());
        DxInit(static_cast<HWND>(fake.windows.NewWindow()), 640, 480, 0);
        DxSetFont("Face", 16, 0);
        Frame();  // makes every glyph
    }
    ~TextBench() {
        DxCoda();
        tavro::SetPlatformForTesting(nullptr);
    }
    void Frame() {
        DxStartDraw(0, 0, 0);
        DxPlainMes(line.c_str(), 0, 100, 0.5f, 255, 255, 255, 255);
        DxEndDraw();
        // The fake keeps a log of every call; it must not grow across iterations.
        fake.graphics.lastDevice->calls.clear();
        fake.graphics.lastDevice->draws.clear();
    }

    tavro::fake::FakePlatform fake;
    std::string line;
};

void BM_PlainMesQueue(benchmark::State& state) {
    TextBench bench;
    DxGMode(static_cast<int>(state.range(0)), 255);
    tavro::D2DRAW* context = tavro::CurrentContext();
    for (auto _ : state) {
        DxPlainMes(bench.line.c_str(), 0, 100, 0.5f, 255, 255, 255, 255);
        context->DiscardBatch();
    }
    state.SetItemsProcessed(state.iterations() * kChars);
    state.counters["ns_per_char"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kChars,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainMesQueue)->Arg(0)->Arg(1);

void BM_PlainMesFrame(benchmark::State& state) {
    TextBench bench;
    tavro::fake::FakeDevice& device = *bench.fake.graphics.lastDevice;
    double draws = 0;
    for (auto _ : state) {
        DxStartDraw(0, 0, 0);
        DxGMode(static_cast<int>(state.range(0)), 255);
        DxPlainMes(bench.line.c_str(), 0, 100, 0.5f, 255, 255, 255, 255);
        DxEndDraw();
        draws += static_cast<double>(device.draws.size());
        device.calls.clear();
        device.draws.clear();
    }
    state.counters["ns_per_char"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kChars,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["draws_per_frame"] = draws / static_cast<double>(state.iterations());
    state.counters["glyph_textures"] = bench.fake.graphics.liveTextures;
}
BENCHMARK(BM_PlainMesFrame)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
