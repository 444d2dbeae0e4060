// A soak under Wine with the d3d9 proxy: frame after frame of text, sprites, an open combo list and
// a focused edit box, with mouse, key, character and wheel messages arriving all the time and the
// controls destroyed and made again every few hundred frames, full-screen round trips and a
// lost device. The run must end normally with nothing alive but the device and the textures the
// scene holds, and with the process memory flat after the warm-up. The tier runs a short soak;
// scripts/soak.sh runs a long one (TAVRO_SOAK_FRAMES) and reports the figures.
#include <windows.h>
// psapi.h needs the types of windows.h
#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "proxy.h"
#include "scene.h"

namespace {

constexpr int kShortSoakFrames = 3000;
// Wine's rasteriser settles in the first two thousand frames (its memory grows, then stays).
constexpr int kWarmUpFrames = 2000;
// Every so many frames the controls are destroyed and made again (and the image reloaded).
constexpr int kCycleFrames = 300;
// Halfway through a cycle the edit box takes the focus (closing the list opened at its start).
constexpr int kEditFocusFrame = kCycleFrames / 2;
// Every so many frames a full-screen round trip (two device resets).
constexpr int kRoundTripFrames = 1000;
// The edit box's text is set back when typing made it this long.
constexpr int kLongestText = 200;
// Growth of the private bytes from the end of the warm-up to the end that a soak accepts.
constexpr long long kMemoryBoundKb = 2048;
// The frames whose times are compared at the start and at the end.
constexpr int kTimedFrames = 1000;
// The child's time limit per frame (a frame takes a few milliseconds).
constexpr DWORD kMsPerFrameAtMost = 20;
const char kChildFrames[] = "TAVRO_SOAK_CHILD_FRAMES";

// A small generator with a fixed seed: every run sends the same messages.
class Random {
  public:
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

  private:
    uint32_t state_ = 0x7A5C0FFEu;
};

struct Memory {
    size_t privateBytes, workingSet;
};

Memory ProcessMemory() {
    PROCESS_MEMORY_COUNTERS_EX m{};
    m.cb = sizeof m;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&m),
                         sizeof m);
    // Wine leaves PrivateUsage at 0; the committed private bytes are in PagefileUsage there as
    // on Windows.
    return Memory{std::max<size_t>(m.PrivateUsage, m.PagefileUsage), m.WorkingSetSize};
}

// Messages into the window, some posted, some sent, chosen by the generator.
void SendSomeInput(HWND window, Random& random) {
    const int count = 1 + random.Below(4);
    for (int i = 0; i < count; ++i) {
        const LPARAM at = MAKELPARAM(random.Below(e2e::Scene::kWidth + 40) - 20,
                                     random.Below(e2e::Scene::kHeight + 40) - 20);
        const bool post = random.Below(2) == 0;
        auto deliver = [&](UINT message, WPARAM wParam, LPARAM lParam) {
            if (post)
                PostMessageA(window, message, wParam, lParam);
            else
                SendMessageA(window, message, wParam, lParam);
        };
        static const WPARAM kKeys[] = {VK_LEFT, VK_RIGHT,  VK_UP,   VK_DOWN,   VK_HOME,
                                       VK_END,  VK_DELETE, VK_BACK, VK_ESCAPE, 'A'};
        static const char kTyped[] = "abcXYZ019 -";
        switch (random.Below(8)) {
            case 0:
            case 1:
                deliver(WM_MOUSEMOVE, 0, at);
                break;
            case 2: {
                const int delta = random.Below(2) ? WHEEL_DELTA : -WHEEL_DELTA;
                deliver(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), at);
                break;
            }
            case 3: {
                const WPARAM key = kKeys[random.Below(sizeof kKeys / sizeof kKeys[0])];
                deliver(WM_KEYDOWN, key, 1);
                deliver(WM_KEYUP, key, 0xC0000001);
                break;
            }
            case 4:
            case 5:
                deliver(WM_CHAR,
                        static_cast<unsigned char>(kTyped[random.Below(sizeof kTyped - 1)]), 1);
                break;
            case 6:  // a two-byte character, as its two bytes (あ)
                deliver(WM_CHAR, 0x82, 1);
                deliver(WM_CHAR, 0xA0, 1);
                break;
            default:
                // Now and then a click anywhere (a press and release at one place).
                if (random.Below(8) == 0) {
                    deliver(WM_LBUTTONDOWN, MK_LBUTTON, at);
                    deliver(WM_LBUTTONUP, 0, at);
                }
                break;
        }
    }
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}
double Percentile(std::vector<double> v, int percent) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[(v.size() - 1) * static_cast<size_t>(percent) / 100];
}

int ChildFrames() {
    const char* given = std::getenv(kChildFrames);
    return given ? std::atoi(given) : kShortSoakFrames;
}

}  // namespace

// Soaks for TAVRO_SOAK_CHILD_FRAMES frames, writing memory samples as it goes and the frame
// times at the end, then leaves without DxCoda: what the proxy finds alive at the process's end
// is what the run built up (DxCoda itself is the device-loss test's).
E2E_CHILD(SoakUnderTheProxy) {
    const int frames = ChildFrames();
    e2e::Scene s;
    if (!s.ok())
        return 2;
    FILE* report = std::fopen(e2e::kChildReport, "w");
    if (!report)
        return 3;
    e2e::TestWindow window(e2e::Scene::kWidth, e2e::Scene::kHeight);
    if (!s.SetUp(window.hwnd()))
        return 4;
    // About a hundred samples, each at a whole number of round-trip periods.
    const int sampleEvery = kRoundTripFrames * std::max(1, frames / (100 * kRoundTripFrames));
    Random random;
    LARGE_INTEGER frequency, last, now;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    int failures = 0, recreations = 0;
    QueryPerformanceCounter(&last);
    for (int frame = 1; frame <= frames; ++frame) {
        const int inCycle = frame % kCycleFrames;
        if (inCycle == 0) {
            s.DestroyControls();
            failures += s.MakeControls() && s.ReloadImage() ? 0 : 1;
            ++recreations;
        }
        if (inCycle == 1)
            s.ClickComboArrow(window.hwnd());
        if (inCycle == kEditFocusFrame)
            s.setActive(e2e::Scene::kEditId);
        if (s.send(e2e::Scene::kEditId, TAVRO_CMD_GET_TEXT_LENGTH, 0) > kLongestText)
            s.send(e2e::Scene::kEditId, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>("again"));
        // Halfway between memory samples: a round trip's passing allocations would inflate them.
        if (frame % kRoundTripFrames == kRoundTripFrames / 2) {
            failures += s.change(1) == 0 ? 0 : 1;
            window.Pump();
            failures += s.change(0) == 0 ? 0 : 1;
        }
        SendSomeInput(window.hwnd(), random);
        window.Pump();
        window.ClearReceived();
        const std::string line = "frame " + std::to_string(frame);
        failures += s.Draw(line.c_str()) == 0 ? 0 : 1;
        QueryPerformanceCounter(&now);
        ms.push_back(1000.0 * static_cast<double>(now.QuadPart - last.QuadPart) /
                     static_cast<double>(frequency.QuadPart));
        last = now;
        if (frame % sampleEvery == 0 || frame == kWarmUpFrames || frame == frames) {
            const Memory m = ProcessMemory();
            std::fprintf(report, "MEM f=%d private_kb=%u ws_kb=%u\n", frame,
                         static_cast<unsigned>(m.privateBytes / 1024),
                         static_cast<unsigned>(m.workingSet / 1024));
            std::fflush(report);
        }
    }
    const size_t n = std::min(static_cast<size_t>(kTimedFrames), ms.size());
    const std::vector<double> first(ms.begin(), ms.begin() + static_cast<ptrdiff_t>(n));
    const std::vector<double> lastOnes(ms.end() - static_cast<ptrdiff_t>(n), ms.end());
    std::fprintf(report,
                 "TIME first_median=%.3f first_p10=%.3f first_p90=%.3f last_median=%.3f "
                 "last_p10=%.3f last_p90=%.3f\n",
                 Median(first), Percentile(first, 10), Percentile(first, 90), Median(lastOnes),
                 Percentile(lastOnes, 10), Percentile(lastOnes, 90));
    std::fprintf(report, "DONE frames=%d failures=%d recreations=%d\n", frames, failures,
                 recreations);
    std::fclose(report);
    std::fflush(nullptr);
    ExitProcess(0);
}

namespace {

long long SampleAt(const std::vector<std::string>& samples, int frame, const char* key) {
    for (const std::string& m : samples) {
        if (e2e::Field(m, "f") == frame)
            return e2e::Field(m, key);
    }
    return -1;
}

}  // namespace

// TAVRO_SOAK_FRAMES sets the length (scripts/soak.sh runs 100,000 frames), TAVRO_SOAK_MEMORY=1
// prints every memory sample.
E2E_TEST(ASoakWithMessagesAndRecreatedControlsBuildsNothingUp) {
    const char* given = std::getenv("TAVRO_SOAK_FRAMES");
    const int frames =
        given ? std::max(kWarmUpFrames + kTimedFrames, std::atoi(given)) : kShortSoakFrames;
    e2e::ProxyRun run;
    // One loss of three frames with two failing resets halfway.
    const std::vector<std::string> settings = {
        std::string(kChildFrames) + "=" + std::to_string(frames),
        "D3D9PROXY_LOSE=" + std::to_string(frames / 2) + "-" + std::to_string(frames / 2 + 2),
        "D3D9PROXY_RESET_FAILS=2"};
    const DWORD timeout = 60000u + static_cast<DWORD>(frames) * kMsPerFrameAtMost;
    if (!run.Run("SoakUnderTheProxy", settings, timeout))
        return;
    E2E_CHECK_EQ(run.exitCode(), 0);
    const std::vector<std::string> done = e2e::TaggedLines(run.report(), "DONE");
    E2E_CHECK_EQ(done.size(), 1);
    if (done.size() != 1)
        return;
    E2E_CHECK_EQ(e2e::Field(done[0], "failures"), 0);

    // Alive when the process ended: the device and what the scene holds, nothing more.
    const std::vector<std::string> end = e2e::TaggedLines(run.log(), "END");
    E2E_CHECK_EQ(end.size(), 1);
    const long long liveTex = end.size() == 1 ? e2e::Field(end[0], "live_textures") : -1;
    const long long liveDev = end.size() == 1 ? e2e::Field(end[0], "live_devices") : -1;
    E2E_CHECK_EQ(liveTex, e2e::Scene::kTextures);
    E2E_CHECK_EQ(liveDev, 1);
    long long lost = 0, resets = 0, madeAfterWarmUp = 0;
    for (const std::string& f : e2e::TaggedLines(run.log(), "FRAME")) {
        lost += e2e::FieldText(f, "present") == "D3DERR_DEVICELOST" ? 1 : 0;
        resets += e2e::Field(f, "resets");
        if (e2e::Field(f, "frame") > kWarmUpFrames)
            madeAfterWarmUp += e2e::Field(f, "new_textures");
    }
    E2E_CHECK_EQ(lost, 3);

    // The private bytes after the warm-up and at the end.
    const std::vector<std::string> memory = e2e::TaggedLines(run.report(), "MEM");
    const long long warmKb = SampleAt(memory, kWarmUpFrames, "private_kb");
    const long long endKb = SampleAt(memory, frames, "private_kb");
    E2E_CHECK(warmKb > 0 && endKb > 0);
    E2E_CHECK(endKb - warmKb <= kMemoryBoundKb);
    long long peakKb = 0;
    for (const std::string& m : memory)
        peakKb = std::max(peakKb, e2e::Field(m, "private_kb"));
    const std::vector<std::string> times = e2e::TaggedLines(run.report(), "TIME");
    const std::string time = times.empty() ? "" : times[0];
    std::printf(
        "  soak: %d frames, %lld controls made again, %lld device losses (%lld lost "
        "frames, %lld resets); alive at the end: %lld textures, %lld devices; textures "
        "made after the warm-up: %lld\n",
        frames, e2e::Field(done[0], "recreations"), lost > 0 ? 1LL : 0LL, lost, resets, liveTex,
        liveDev, madeAfterWarmUp);
    std::printf(
        "  soak: private bytes %lld KB at frame %d, %lld KB at the end (growth %lld KB, "
        "peak %lld KB); working set %lld KB -> %lld KB\n",
        warmKb, kWarmUpFrames, endKb, endKb - warmKb, peakKb,
        SampleAt(memory, kWarmUpFrames, "ws_kb"), SampleAt(memory, frames, "ws_kb"));
    std::printf(
        "  soak: ms per frame, first %d: median %.3f (p10 %.3f, p90 %.3f); last %d: "
        "median %.3f (p10 %.3f, p90 %.3f)\n",
        kTimedFrames, e2e::FieldValue(time, "first_median"), e2e::FieldValue(time, "first_p10"),
        e2e::FieldValue(time, "first_p90"), kTimedFrames, e2e::FieldValue(time, "last_median"),
        e2e::FieldValue(time, "last_p10"), e2e::FieldValue(time, "last_p90"));
    if (std::getenv("TAVRO_SOAK_MEMORY")) {
        for (const std::string& m : memory)
            std::printf("  %s", m.c_str());
    }
    run.PrintLogOnFailure("FAKE");
}
