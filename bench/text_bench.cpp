// DxPlainMes of a 1,000-character line mixing ASCII and Shift-JIS, glyphs warm: the cost per
// character of queueing it, and of a whole frame with the flush, with the draw calls it takes.
// Beside it, a line of 1,000 different two-byte characters (every glyph lookup a different
// entry of the font's table) and, where the code page allows it, the same kinds of line in UTF-8.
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

// kChars different Shift-JIS kanji (lead bytes 0x88-0x9F, trail bytes 0x40-0x7E): glyphs spread
// over the table.
std::string SpreadLine() {
    std::string line;
    for (int i = 0; i < kChars; ++i) {
        line += static_cast<char>(0x88 + i / 63);
        line += static_cast<char>(0x40 + i % 63);
    }
    return line;
}

class TextBench {
  public:
    explicit TextBench(std::string text = MixedLine(), int codePage = 0) : line(std::move(text)) {
        tavro::SetPlatformForTesting(&fake.platform());
        DxSetTextCodePage(codePage);
        DxInit(static_cast<HWND>(fake.windows.NewWindow()), 640, 480, 0);
        DxSetFont("Face", 16, 0);
        Frame();  // makes every glyph
    }
    ~TextBench() {
        DxCoda();
        DxSetTextCodePage(0);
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
BENCHMARK(BM_PlainMesQueue);

// Queueing a line whose characters are all different glyphs.
void BM_PlainMesQueueSpread(benchmark::State& state) {
    TextBench bench(SpreadLine());
    tavro::D2DRAW* context = tavro::CurrentContext();
    for (auto _ : state) {
        DxPlainMes(bench.line.c_str(), 0, 100, 0.5f, 255, 255, 255, 255);
        context->DiscardBatch();
    }
    state.counters["ns_per_char"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kChars,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainMesQueueSpread);

void BM_PlainMesFrame(benchmark::State& state) {
    TextBench bench;
    tavro::fake::FakeDevice& device = *bench.fake.graphics.lastDevice;
    double draws = 0;
    for (auto _ : state) {
        DxStartDraw(0, 0, 0);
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
BENCHMARK(BM_PlainMesFrame);

}  // namespace

BENCHMARK_MAIN();
