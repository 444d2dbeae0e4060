// The edit box over long texts, against the fake platform, each at 10,000 and 100,000
// characters side by side: typing one WM_CHAR at a time, pasting, End, Home, a click in the
// middle, and drawing a focused box. Every operation must be at most linear in the text length:
// a per-character cost that stays flat from 10,000 to 100,000 shows it, and End (which scrolls
// across the whole text) may grow tenfold, no more. A frame must cost its visible characters
// only, whatever the text's length.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/manager.h"
#include "draw/context.h"
#include "edit/ime_edit.h"
#include "include/tavro.h"
#include "platform/fake/fake_platform.h"
#include "text/fonts.h"
#include "text/text_draw.h"

namespace {

constexpr int kId = 1;
using tavro::kVkEnd;
using tavro::kVkHome;
using tavro::kWmChar;

intptr_t TAVRO_CALLBACK HostProc(tavro::WindowHandle, uint32_t, uintptr_t, intptr_t) {
    return 0;
}

// A 640 x 480 context with a 16-pixel font and a focused 300 x 24 edit box at (10, 20): its text
// area shows 36 of the fake font's 8-pixel characters.
class EditBench {
  public:
    EditBench() {
        tavro::SetPlatformForTesting(&fake.platform());
        window = fake.windows.NewWindow();
        fake.windows.State(window).procedure = &HostProc;
        DxInit(static_cast<HWND>(window), 640, 480, 0);
        DxSetFont("Face", 16, 0);
        DxControlCreateEdit(kId, 10, 20, 300, 24, 1);
        DxControlSetActiveID(kId);
        edit = static_cast<tavro::CTavroIMEAssistEditControl*>(
            tavro::ControlManagerOf(*tavro::CurrentContext())->FindControl(kId));
    }
    ~EditBench() {
        DxCoda();
        tavro::SetPlatformForTesting(nullptr);
    }
    void Send(uint32_t message, uintptr_t wParam, intptr_t lParam = 0) {
        fake.windows.Send(window, message, wParam, lParam);
    }
    void SetText(const std::string& text) {
        DxControlSendHandle(kId, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>(text.c_str()));
    }
    // The fakes log what they are asked; the logs must not grow across iterations.
    void ClearLogs() {
        fake.ime.calls.clear();
        fake.clipboard.calls.clear();
        fake.windows.calls.clear();
        fake.graphics.lastDevice->calls.clear();
        fake.graphics.lastDevice->draws.clear();
    }

    tavro::fake::FakePlatform fake;
    tavro::WindowHandle window = nullptr;
    tavro::CTavroIMEAssistEditControl* edit = nullptr;
};

// Letters, digits and two-byte characters (テキスト), as a name field might hold.
std::string MixedText(int64_t characters) {
    const char* pieces[] = {"T", "a",        "v",        "r",        "o",
                            "1", "\x83\x65", "\x83\x4c", "\x83\x58", "\x83\x67"};
    std::string text;
    for (int64_t i = 0; i < characters; ++i)
        text += pieces[i % 10];
    return text;
}

void PerCharacter(benchmark::State& state, int64_t characters) {
    state.counters["ns_per_char"] =
        benchmark::Counter(static_cast<double>(state.iterations() * characters),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TypeOneMessageAtATime(benchmark::State& state) {
    EditBench bench;
    const std::string text = MixedText(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        bench.SetText("");
        bench.ClearLogs();
        state.ResumeTiming();
        for (char c : text)
            bench.Send(kWmChar, static_cast<unsigned char>(c));
    }
    PerCharacter(state, state.range(0));
}
BENCHMARK(BM_TypeOneMessageAtATime)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Paste(benchmark::State& state) {
    EditBench bench;
    std::string block = MixedText(state.range(0));
    block.push_back('\0');
    for (auto _ : state) {
        state.PauseTiming();
        bench.SetText("");
        bench.ClearLogs();
        bench.fake.clipboard.block = block;
        state.ResumeTiming();
        bench.Send(kWmChar, 0x16);  // Ctrl+V
    }
    PerCharacter(state, state.range(0));
    state.counters["bytes"] = static_cast<double>(block.size() - 1);
}
BENCHMARK(BM_Paste)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(700000)  // about 1 MB of mixed text
    ->Unit(benchmark::kMillisecond);

// End from the start: the view scrolls across the whole text.
void BM_EndFromTheStart(benchmark::State& state) {
    EditBench bench;
    bench.SetText(MixedText(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        bench.Send(tavro::kWmKeyDown, kVkHome);
        bench.ClearLogs();
        state.ResumeTiming();
        bench.Send(tavro::kWmKeyDown, kVkEnd);
    }
    PerCharacter(state, state.range(0));
}
BENCHMARK(BM_EndFromTheStart)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_HomeFromTheEnd(benchmark::State& state) {
    EditBench bench;
    bench.SetText(MixedText(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        bench.Send(tavro::kWmKeyDown, kVkEnd);
        bench.ClearLogs();
        state.ResumeTiming();
        bench.Send(tavro::kWmKeyDown, kVkHome);
    }
}
// A fixed count: each iteration first scrolls to the end, untimed, which costs far more than Home.
BENCHMARK(BM_HomeFromTheEnd)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);

// A click in the middle of the box while the view shows the middle of the text.
void BM_ClickInTheMiddle(benchmark::State& state) {
    EditBench bench;
    const std::string text = MixedText(state.range(0));
    bench.SetText(text);
    bench.edit->SetCaret(static_cast<int32_t>(text.size() / 2));
    const intptr_t middle = 160 | (30 << 16);
    for (auto _ : state) {
        bench.Send(tavro::kWmLButtonDown, 1, middle);
        bench.Send(tavro::kWmLButtonUp, 0, middle);
        bench.ClearLogs();
    }
    state.counters["first_visible"] = bench.edit->firstVisible;
}
BENCHMARK(BM_ClickInTheMiddle)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A frame of the focused box, the caret at the end; and with the whole text selected, the
// highlight reaching far past the box.
void DrawFrames(benchmark::State& state, bool selectAll) {
    EditBench bench;
    bench.SetText(MixedText(state.range(0)));
    bench.Send(tavro::kWmKeyDown, kVkEnd);
    if (selectAll)
        bench.Send(kWmChar, 0x01);  // Ctrl+A: the caret at the start
    tavro::fake::FakeDevice& device = *bench.fake.graphics.lastDevice;
    double quads = 0;
    for (auto _ : state) {
        DxStartDraw(0, 0, 0);
        DxEndDraw();
        for (const auto& d : device.draws)
            quads += static_cast<double>(d.primitiveCount) / 2.0;
        bench.ClearLogs();
    }
    state.counters["quads_per_frame"] = quads / static_cast<double>(state.iterations());
}
void BM_DrawFocusedBox(benchmark::State& state) {
    DrawFrames(state, false);
}
void BM_DrawFocusedBoxAllSelected(benchmark::State& state) {
    DrawFrames(state, true);
}
BENCHMARK(BM_DrawFocusedBox)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawFocusedBoxAllSelected)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// For comparison, typing as the text buffer would work taken literally: arrays regrown to the
// exact size at every byte, the whole text re-measured after every insertion, the caret snapped
// by a walk from the start, and the scroll loop summing from the first visible position at every
// step. Each byte costs time in proportion to the text: typing N bytes costs N squared.
class LiteralTyping {
  public:
    LiteralTyping(const tavro::CodePage& cp, tavro::FONTTEXSET& font, int32_t room)
        : cp_(cp), font_(font), room_(room) {}

    void Type(char c) {
        // Exact-size growth and the move of the tail.
        std::vector<char> data(text_.size() + 1);
        std::copy(text_.begin(), text_.begin() + caret_, data.begin());
        data[static_cast<size_t>(caret_)] = c;
        std::copy(text_.begin() + caret_, text_.end(), data.begin() + caret_ + 1);
        text_.swap(data);
        // The whole text measured again.
        widths_.assign(text_.size() + 1, 0);
        MeasureAll();
        // The caret snapped by a walk from the start, then the scroll loop.
        const int32_t target = caret_ + 1;
        int32_t p = 0;
        while (p < target && p < End())
            p += Size(p);
        caret_ = target;
        const int32_t e = Next(Next(caret_));
        while (Sum(first_, e) > room_ && first_ < End())
            first_ = Next(first_);
    }
    int32_t first() const { return first_; }

  private:
    void MeasureAll() {
        for (int32_t i = 0; i < End(); i += Size(i))
            widths_[static_cast<size_t>(i)] = font_.GetGlyph(Code(i))->advance;
    }
    int32_t End() const { return static_cast<int32_t>(text_.size()); }
    int32_t Size(int32_t p) const {
        return cp_.IsLeadByte(static_cast<uint8_t>(text_[static_cast<size_t>(p)])) && p + 1 < End()
                   ? 2
                   : 1;
    }
    uint16_t Code(int32_t p) const {
        const auto lead = static_cast<uint8_t>(text_[static_cast<size_t>(p)]);
        if (Size(p) == 1)
            return lead;
        return static_cast<uint16_t>(lead << 8 |
                                     static_cast<uint8_t>(text_[static_cast<size_t>(p) + 1]));
    }
    int32_t Next(int32_t p) const { return p >= End() ? End() : p + Size(p); }
    int64_t Sum(int32_t a, int32_t b) const {
        int64_t s = 0;
        for (int32_t i = a; i < b; ++i)
            s += widths_[static_cast<size_t>(i)];
        return s;
    }

    const tavro::CodePage& cp_;
    tavro::FONTTEXSET& font_;
    int32_t room_;
    std::vector<char> text_;
    std::vector<int32_t> widths_;
    int32_t caret_ = 0;
    int32_t first_ = 0;
};

void BM_LiteralTyping(benchmark::State& state) {
    EditBench bench;
    tavro::FONTTEXSET& font = *tavro::TextDrawOf(*tavro::CurrentContext())->CurrentFont();
    const std::string text = MixedText(state.range(0));
    int32_t first = 0;
    for (auto _ : state) {
        LiteralTyping literal(bench.fake.codePage, font, 292);
        for (char c : text)
            literal.Type(c);
        first = literal.first();
    }
    PerCharacter(state, state.range(0));
    state.counters["first_visible"] = first;
}
BENCHMARK(BM_LiteralTyping)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
