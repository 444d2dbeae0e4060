// A lost device under Wine, made by the d3d9 proxy: a busy frame (text, sprites, fills, controls)
// comes back pixel for pixel after Present reported the loss and Reset failed a few times, the
// exports keep their documented results meanwhile, a full-screen round trip changes nothing on
// the frame either, and DxCoda gives the device and every texture back.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "proxy.h"
#include "scene.h"

namespace {

// The child's frames: the loss comes at kLostFrame, the frames around it are compared with
// the one before it, then one frame in full screen and one back in the window.
constexpr int kLostFrame = 8;
constexpr int kFirstCompared = kLostFrame - 1;
constexpr int kWindowedFrames = 16;
constexpr int kFullScreenFrame = kWindowedFrames + 1;
constexpr int kBackInWindowFrame = kWindowedFrames + 2;

// What the child shows while the device is lost: the combo's list open, or the edit box focused
// (its caret blinks, so the caret's column may differ between frames).
const char kSceneVariable[] = "TAVRO_LOSS_SCENE";

bool WriteReport(FILE* report, int frame, int results) {
    std::fprintf(report, "R f=%d results=%d\n", frame, results);
    return results == 0;
}

}  // namespace

E2E_CHILD(BusyFramesThroughADeviceLoss) {
    e2e::Scene s;
    if (!s.ok())
        return 2;
    FILE* report = std::fopen(e2e::kChildReport, "w");
    if (!report)
        return 3;
    e2e::TestWindow window(e2e::Scene::kWidth, e2e::Scene::kHeight);
    if (!s.SetUp(window.hwnd()))
        return 4;
    const char* scene = std::getenv(kSceneVariable);
    if (scene && std::string(scene) == "edit") {
        s.setActive(e2e::Scene::kEditId);
    } else {
        s.ClickComboArrow(window.hwnd());
    }
    window.Pump();
    int frame = 1;
    for (; frame <= kWindowedFrames; ++frame) {
        int results = 0;
        if (frame == kLostFrame + 1) {
            // While the device is lost: an image loaded again, a text set, a font selected.
            results |= s.ReloadImage() ? 0 : 1;
            results |= s.send(e2e::Scene::kEditId, TAVRO_CMD_SET_TEXT,
                              reinterpret_cast<intptr_t>("Player 1"));
            results |= s.setFont("IPAGothic", 16, 0);
        }
        results |= s.Draw();
        WriteReport(report, frame, results);
        window.Pump();
    }
    std::fprintf(report, "C full=%d\n", s.change(1));
    window.Pump();
    WriteReport(report, frame++, s.Draw());
    std::fprintf(report, "C window=%d\n", s.change(0));
    window.Pump();
    WriteReport(report, frame++, s.Draw());
    std::fclose(report);
    s.coda();
    return 0;
}

namespace {

// Whether two frames agree, but for pixels inside `mayDiffer` (an empty rectangle: none).
bool SameFrame(const e2e::Image& a, const e2e::Image& b, const RECT& mayDiffer) {
    if (a.empty() || a.width != b.width || a.height != b.height)
        return false;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const bool free = x >= mayDiffer.left && x < mayDiffer.right && y >= mayDiffer.top &&
                              y < mayDiffer.bottom;
            if (!free && (a.At(x, y) & 0xFFFFFFu) != (b.At(x, y) & 0xFFFFFFu))
                return false;
        }
    }
    return true;
}

struct LossCase {
    const char* name;
    std::vector<std::string> settings;
    const char* scene;
    int failedResets;
};

}  // namespace

E2E_TEST(ABusyFrameComesBackPixelForPixelAfterADeviceLossWithFailingResets) {
    const std::string capture = "D3D9PROXY_CAPTURE=" + std::to_string(kFirstCompared) + "-";
    const LossCase cases[] = {
        // Present reports the loss four times, the first three resets fail.
        {"plain loss, combo list open",
         {"D3D9PROXY_LOSE=8-11", "D3D9PROXY_RESET_FAILS=3"},
         "combo",
         3},
        // The Windows life cycle: lost, then not reset until a reset succeeds; two fail.
        {"cooperative-level loss, edit box focused",
         {"D3D9PROXY_LOSE=8-9", "D3D9PROXY_LOSE_UNTIL_RESET=1", "D3D9PROXY_RESET_FAILS=2"},
         "edit",
         2},
    };
    for (const LossCase& c : cases) {
        std::printf("  %s\n", c.name);
        std::vector<std::string> settings = c.settings;
        settings.push_back(capture);
        settings.push_back(std::string(kSceneVariable) + "=" + c.scene);
        e2e::ProxyRun run;
        if (!run.Run("BusyFramesThroughADeviceLoss", settings, 120000))
            continue;
        E2E_CHECK_EQ(run.exitCode(), 0);

        // The loss happened, the failing resets with it, and it ended: the last frames present.
        const std::vector<std::string> frames = e2e::TaggedLines(run.log(), "FRAME");
        E2E_CHECK_EQ(frames.size(), kBackInWindowFrame);
        int lost = 0, resets = 0, lastLost = 0, pagesMade = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            if (e2e::FieldText(frames[i], "present") == "D3DERR_DEVICELOST") {
                ++lost;
                lastLost = static_cast<int>(i) + 1;
            }
            resets += static_cast<int>(e2e::Field(frames[i], "resets"));
            if (static_cast<int>(i) + 1 > kLostFrame)
                pagesMade += static_cast<int>(e2e::Field(frames[i], "new_textures"));
        }
        E2E_CHECK(lost >= 2);
        E2E_CHECK(lastLost < kWindowedFrames);
        // Every lost frame tried a reset; the full-screen round trip makes two more.
        E2E_CHECK_EQ(resets, lost + 2);
        // Before each reset the glyph page went, and the next frame made it again (the image
        // loaded while lost is a texture too).
        E2E_CHECK_EQ(pagesMade, resets + 1);
        int failedResets = 0;
        for (const std::string& fake : e2e::TaggedLines(run.log(), "FAKE"))
            failedResets += e2e::FieldText(fake, "call") == "Reset" ? 1 : 0;
        E2E_CHECK_EQ(failedResets, c.failedResets);

        // Every export kept its documented result, 0, in every frame, lost or not.
        const std::vector<std::string> results = e2e::TaggedLines(run.report(), "R");
        E2E_CHECK_EQ(results.size(), kBackInWindowFrame);
        for (const std::string& r : results)
            E2E_CHECK_EQ(e2e::Field(r, "results"), 0);
        const std::vector<std::string> changes = e2e::TaggedLines(run.report(), "C");
        E2E_CHECK_EQ(changes.size(), 2);
        for (const std::string& ch : changes)
            E2E_CHECK(ch.find("=0\n") != std::string::npos);

        // The frame before the loss holds what was drawn...
        const e2e::Image before = e2e::ReadBmp(run.capture(kFirstCompared));
        E2E_CHECK(!before.empty());
        if (!before.empty()) {
            const POINT& bare = e2e::Scene::kBareSpot;
            E2E_CHECK_EQ(before.At(bare.x, bare.y) & 0xFFFFFFu, e2e::Scene::kBackground);
            const RECT& band = e2e::Scene::kBand;
            E2E_CHECK_EQ(before.At((band.left + band.right) / 2, band.top) & 0xFFFFFFu,
                         e2e::Scene::kBandColour);
            E2E_CHECK(e2e::CountOf(before, 0xFFFFFF) > 0);  // white text, image quarters
        }
        // ... and every later frame, lost, recovered, full screen and back, is the same picture
        // (but for the blinking caret of a focused edit box).
        const RECT caret =
            std::string(c.scene) == "edit" ? e2e::Scene::kEditText : RECT{0, 0, 0, 0};
        for (int f = kFirstCompared + 1; f <= kBackInWindowFrame; ++f) {
            const bool same = SameFrame(before, e2e::ReadBmp(run.capture(f)), caret);
            if (!same)
                std::printf("  frame %d differs from frame %d\n", f, kFirstCompared);
            E2E_CHECK(same);
        }

        // DxCoda gave the device back with every texture (glyph pages and both images), and
        // the Direct3D object too.
        const std::vector<std::string> releases = e2e::TaggedLines(run.log(), "GONE");
        bool deviceReleased = false;
        for (const std::string& r : releases) {
            if (e2e::FieldText(r, "kind") != "device")
                continue;
            deviceReleased = true;
            E2E_CHECK_EQ(e2e::Field(r, "live_textures"), 0);
        }
        E2E_CHECK(deviceReleased);
        const std::vector<std::string> end = e2e::TaggedLines(run.log(), "END");
        E2E_CHECK_EQ(end.size(), 1);
        if (end.size() == 1) {
            E2E_CHECK_EQ(e2e::Field(end[0], "live_d3d"), 0);
            E2E_CHECK_EQ(e2e::Field(end[0], "live_devices"), 0);
            E2E_CHECK_EQ(e2e::Field(end[0], "live_textures"), 0);
        }
        run.PrintLogOnFailure();
    }
}
