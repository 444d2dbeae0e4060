// The static combo against the fake platform. A frame with the list open costs its visible rows
// only, so 9 rows over 100,000 items cost what they cost over 10; creating a combo from an items
// string grows linearly with its names (10,000 against 100,000).
#include <benchmark/benchmark.h>

#include <string>

#include "draw/context.h"
#include "include/tavro.h"
#include "platform/fake/fake_platform.h"

namespace {

constexpr int kId = 1;

// "Item 1\r\nItem 2\r\n...": names of six to eleven characters.
std::string ItemsString(int count) {
    std::string items;
    for (int i = 1; i <= count; ++i) {
        items += "Item ";
        items += std::to_string(i);
        items += "\r\n";
    }
    return items;
}

class ComboBench {
  public:
    ComboBench() {
        tavro::SetPlatformForTesting(&fake.platform());
        DxInit(static_cast<HWND>(fake.windows.NewWindow()), 640, 480, 0);
        DxSetFont("Face", 16, 0);
    }
    ~ComboBench() {
        DxCoda();
        tavro::SetPlatformForTesting(nullptr);
    }
    tavro::fake::FakeDevice& device() { return *fake.graphics.lastDevice; }
    // A click on the combo's button opens its list.
    void OpenList() {
        fake.windows.Send(window(), 0x0201, 1, Point(170, 30));
        fake.windows.Send(window(), 0x0202, 0, Point(170, 30));
    }
    tavro::WindowHandle window() { return tavro::CurrentContext()->window(); }
    static intptr_t Point(int x, int y) { return static_cast<intptr_t>(x | (y << 16)); }
    // One frame: the controls drawn and flushed; the fake's logs emptied so they do not grow.
    size_t Frame() {
        DxStartDraw(0, 0, 0);
        DxEndDraw();
        size_t quads = 0;
        for (const auto& d : device().draws)
            quads += d.vertexBytes.size() / (4 * sizeof(tavro::QUADVERTEX));
        device().calls.clear();
        device().draws.clear();
        return quads;
    }

    tavro::fake::FakePlatform fake;
};

// A frame with the list open (9 rows of "Item N" on show, the current row highlighted).
void BM_OpenListFrame(benchmark::State& state) {
    ComboBench bench;
    const std::string items = ItemsString(static_cast<int>(state.range(0)));
    DxControlCreateStaticCombox(kId, 20, 20, 160, 20, 1, items.c_str());
    bench.OpenList();
    bench.Frame();  // makes every glyph on show
    size_t quads = 0;
    for (auto _ : state)
        quads = bench.Frame();
    state.counters["quads_per_frame"] = static_cast<double>(quads);
}
BENCHMARK(BM_OpenListFrame)->Arg(10)->Arg(100000);

// DxControlCreateStaticCombox from an items string of N names, then its destruction.
void BM_CreateCombo(benchmark::State& state) {
    ComboBench bench;
    const int count = static_cast<int>(state.range(0));
    const std::string items = ItemsString(count);
    for (auto _ : state) {
        DxControlCreateStaticCombox(kId, 20, 20, 160, 20, 1, items.c_str());
        state.PauseTiming();
        DxControlSendHandle(kId, TAVRO_CMD_DESTROY, 0);
        state.ResumeTiming();
    }
    state.counters["ns_per_name"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreateCombo)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
