// DxPlainMes of a 1,000-character line mixing ASCII and Shift-JIS, glyphs warm: the cost per
// character of queueing it, and of a whole frame with the flush, with the draw calls it takes, in
// the blend mode of the argument (0: whole cells; 1: ink alone, the spaces left out). Beside it,
// a line of 1,000 different two-byte characters (every glyph lookup a different entry of the
// font's table), the same two kinds of line in UTF-8, and a font's table memory against the
// glyphs it has made (the table_bytes and bytes_per_glyph counters).
#include <benchmark/benchmark.h>

#include <string>

#include "draw/context.h"
#include "include/tavro.h"
#include "platform/fake/fake_platform.h"
#include "platform/utf8.h"
#include "text/text_draw.h"

namespace {

constexpr int kChars = 1000;

// Ten pieces, one character each, repeated up to kChars characters.
std::string Repeated(const char* const (&pieces)[10]) {
    std::string line;
    for (int i = 0; i < kChars; ++i)
        line += pieces[i % 10];
    return line;
}

// "Tavro " and テキスト (four two-byte characters).
std::string MixedLine() {
    return Repeated({"T", "a", "v", "r", "o", " ", "\x83\x65", "\x83\x4c", "\x83\x58", "\x83\x67"});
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

// The same characters as MixedLine in UTF-8 (four three-byte characters).
std::string MixedUtf8Line() {
    return Repeated({"T", "a", "v", "r", "o", " ", "\xE3\x83\x86", "\xE3\x82\xAD", "\xE3\x82\xB9",
                     "\xE3\x83\x88"});
}

// kChars different characters in UTF-8: CJK ideographs from U+4E00, then one in ten past
// U+FFFF (from U+20000), glyphs spread over many blocks of the table.
std::string SpreadUtf8Line() {
    std::string line;
    for (uint32_t i = 0; i < kChars; ++i)
        tavro::AppendUtf8(i % 10 == 9 ? 0x20000 + 97 * i : 0x4E00 + 17 * i, &line);
    return line;
}

// The bytes of the current font's glyph table and its records (the pages aside).
double TableBytes() {
    const tavro::FONTTEXSET& font = *tavro::TextDrawOf(*tavro::CurrentContext())->CurrentFont();
    size_t records = 0;
    font.glyphs.ForEach([&](tavro::FONTTEXSINGLE*) { ++records; });
    return static_cast<double>(font.glyphs.Bytes() + records * sizeof(tavro::FONTTEXSINGLE));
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
    state.counters["table_bytes"] = TableBytes();
}
BENCHMARK(BM_PlainMesQueue)->Arg(0)->Arg(1);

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
    state.counters["table_bytes"] = TableBytes();
}
BENCHMARK(BM_PlainMesQueueSpread);

// The same two lines in UTF-8.
void BM_PlainMesQueueUtf8(benchmark::State& state) {
    TextBench bench(state.range(0) ? SpreadUtf8Line() : MixedUtf8Line(), 65001);
    tavro::D2DRAW* context = tavro::CurrentContext();
    for (auto _ : state) {
        DxPlainMes(bench.line.c_str(), 0, 100, 0.5f, 255, 255, 255, 255);
        context->DiscardBatch();
    }
    state.counters["ns_per_char"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kChars,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["table_bytes"] = TableBytes();
}
BENCHMARK(BM_PlainMesQueueUtf8)->ArgName("spread")->Arg(0)->Arg(1);

// A font's table after n glyphs of the codes U+4E00, U+4E00 + stride, ... (UTF-8, so any
// code): its bytes in all and per glyph, records included. Nothing is timed.
void BM_GlyphTableBytes(benchmark::State& state) {
    const auto n = static_cast<uint32_t>(state.range(0));
    const auto stride = static_cast<uint32_t>(state.range(1));
    TextBench bench("", 65001);
    tavro::FONTTEXSET* font = tavro::TextDrawOf(*tavro::CurrentContext())->CurrentFont();
    for (uint32_t i = 0; i < n; ++i)
        font->GetGlyph(0x4E00 + i * stride);
    for (auto _ : state)
        benchmark::DoNotOptimize(font->glyphs.Bytes());
    state.counters["table_bytes"] = TableBytes();
    state.counters["bytes_per_glyph"] = TableBytes() / n;
}
BENCHMARK(BM_GlyphTableBytes)
    ->ArgNames({"glyphs", "stride"})
    ->Args({10, 1})
    ->Args({1000, 1})
    ->Args({1000, 17})
    ->Args({1000, 97})
    ->Args({10000, 1})
    ->Args({10000, 97});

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
