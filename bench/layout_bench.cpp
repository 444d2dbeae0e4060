// A page of game text, glyphs warm: a 400-character Japanese page through DxBoxMes (wrapped
// with the Japanese rules) beside the same characters through DxPlainMes, measuring it with
// DxMeasureMes, and both over longer texts to show the cost per character stays flat.
#include <benchmark/benchmark.h>

#include <climits>
#include <string>

#include "draw/context.h"
#include "include/tavro.h"
#include "platform/fake/fake_platform.h"

namespace {

constexpr int kPageChars = 400;
constexpr int kBoxWidth = 480;  // some 24 full-width characters a line

// Kana, katakana, a kanji, stops and brackets in Shift-JIS, repeated up to `chars` characters.
std::string Page(int chars) {
    const char* pieces[] = {
        "\x82\xa0", "\x82\xa2", "\x82\xa4", "\x82\xa6", "\x82\xa8", "\x81\x41",  // あいうえお、
        "\x83\x41", "\x83\x52", "\x83\x58", "\x81\x5b", "\x83\x5c", "\x82\xe1",  // アコスーソゃ
        "\x81\x75", "\x93\xfa", "\x82\xa0", "\x81\x76", "\x82\xa2", "\x81\x42",  // 「日あ」い。
    };
    std::string page;
    for (int i = 0; i < chars; ++i)
        page += pieces[i % 18];
    return page;
}

class LayoutBench {
  public:
    explicit LayoutBench(int chars) : text(Page(chars)) {
        tavro::SetPlatformForTesting(&fake.platform());
        DxInit(static_cast<HWND>(fake.windows.NewWindow()), 640, 480, 0);
        DxSetFont("Face", 16, 0);
        DxPrepareMes(text.c_str());
        DxPrepareMes(" ");
        context = tavro::CurrentContext();
    }
    ~LayoutBench() {
        DxCoda();
        tavro::SetPlatformForTesting(nullptr);
    }

    tavro::fake::FakePlatform fake;
    std::string text;
    tavro::D2DRAW* context = nullptr;
};

void PerChar(benchmark::State& state, int chars) {
    state.counters["ns_per_char"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * chars,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PagePlainMes(benchmark::State& state) {
    LayoutBench bench(kPageChars);
    for (auto _ : state) {
        DxPlainMes(bench.text.c_str(), 0, 100, 0.5f, 255, 255, 255, 255);
        bench.context->DiscardBatch();
    }
    PerChar(state, kPageChars);
}
BENCHMARK(BM_PagePlainMes);

void BM_PageBoxMes(benchmark::State& state) {
    LayoutBench bench(kPageChars);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DxBoxMes(bench.text.c_str(), 0, 0, kBoxWidth, 480, 4, 0.5f, 255,
                                          255, 255, 255, TAVRO_BOX_LEFT, -1));
        bench.context->DiscardBatch();
    }
    PerChar(state, kPageChars);
}
BENCHMARK(BM_PageBoxMes);

void BM_PageMeasureMes(benchmark::State& state) {
    LayoutBench bench(kPageChars);
    int width = 0, height = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(DxMeasureMes(bench.text.c_str(), kBoxWidth, 4, &width, &height));
    PerChar(state, kPageChars);
}
BENCHMARK(BM_PageMeasureMes);

// Longer texts in a box of unlimited height: the cost per character should not grow.
void BM_BoxMesLength(benchmark::State& state) {
    const int chars = static_cast<int>(state.range(0));
    LayoutBench bench(chars);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DxBoxMes(bench.text.c_str(), 0, 0, kBoxWidth, INT_MAX, 4, 0.5f,
                                          255, 255, 255, 255, TAVRO_BOX_LEFT, -1));
        bench.context->DiscardBatch();
    }
    PerChar(state, chars);
    state.SetComplexityN(chars);
}
BENCHMARK(BM_BoxMesLength)->RangeMultiplier(4)->Range(400, 25600)->Complexity(benchmark::oN);

void BM_MeasureMesLength(benchmark::State& state) {
    const int chars = static_cast<int>(state.range(0));
    LayoutBench bench(chars);
    int width = 0, height = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(DxMeasureMes(bench.text.c_str(), kBoxWidth, 4, &width, &height));
    PerChar(state, chars);
    state.SetComplexityN(chars);
}
BENCHMARK(BM_MeasureMesLength)->RangeMultiplier(4)->Range(400, 25600)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
