// The drawing context over the fake platform: device set-up, the frame, window changes, device
// loss and the end of use.
#include "draw/context.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "draw/messages.h"
#include "include/tavro.h"
#include "platform/fake/fake_platform.h"

namespace {

using tavro::gfx::DisplayMode;
using V = std::vector<std::string>;

// The UTF-8 text in code page 932, converted independently of the library's own tables.
std::string Cp932(const std::string& utf8) {
    // iconv_open reports failure with the value -1 cast to its handle type, not with null.
    iconv_t cd = iconv_open("CP932", "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    // Every UTF-8 character takes at least one byte and its code page 932 form at most two, so
    // twice the input length is enough room; the 4 is slack.
    std::string in = utf8, out(utf8.size() * 2 + 4, '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    // iconv moves src and dst forward and lowers both counts, so outLeft ends as the unused room.
    // For "NULL" the buffer has 12 bytes, 8 stay unused, and the resize below keeps 4.
    EXPECT_NE(iconv(cd, &src, &inLeft, &dst, &outLeft), static_cast<size_t>(-1));
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// Held as code page 932 bytes because the tests compare it with the debug lines byte for byte.
const std::string kNullContextMessage = Cp932("D2DrawはNULLです。NULLが返ります！");

// Each test gets a fresh fake platform and ends its context in TearDown. The fake is a member, so
// it is destroyed after TearDown and DxCoda still finds its windows and graphics alive.
class ContextTest : public ::testing::Test {
  protected:
    // A test may already have called DxCoda itself; with no context a further call does nothing
    // and logs nothing.
    void TearDown() override { DxCoda(); }

    HWND Window(int cw = 640, int ch = 480) {
        return static_cast<HWND>(fake->windows.NewWindow(cw, ch));
    }
    tavro::D2DRAW* Context() { return tavro::CurrentContext(); }
    // Valid only after a set-up that made a device, since the pointer is dereferenced unchecked.
    tavro::fake::FakeDevice& Device() { return *fake->graphics.lastDevice; }
    void Init(int w = 640, int h = 480, int full = 0) { DxInit(Window(), w, h, full); }

    tavro::fake::ScopedFakePlatform fake;
};

// An informed object that records what it was told.
class Recorder : public tavro::D2DRAWINFORMED {
  public:
    // Passing the context to the base is all it takes to be told of frames and resets: the tests
    // construct a Recorder and register it nowhere else.
    Recorder(tavro::D2DRAW* context, const char* name, V* log)
        : D2DRAWINFORMED(context), name_(name), log_(log) {}
    void Notify1() override { log_->push_back(std::string(name_) + ".Notify1"); }
    void EndFrame() override { log_->push_back(std::string(name_) + ".EndFrame"); }
    // The destructor writes to the log too, so the vector must outlive the context. Tests with a
    // local log therefore call DxCoda before they return; TearDown would come after the vector is
    // gone.
    ~Recorder() override { log_->push_back(std::string(name_) + ".deleted"); }

  private:
    // Kept as a pointer, not copied, so the name must outlive the recorder; the tests pass string
    // literals.
    const char* name_;
    V* log_;
};

// Modes are offered one at a time, so their order in each row is part of the case. For 700x525, a
// 4:3 size, 640x480 is too narrow and 800x600 is the narrowest 4:3 mode that fits. For 600x600 no
// mode has the aspect, and 800x600 is the smallest that covers both sides.
TEST(DisplayModeChoice, PicksTheNarrowestFittingModeOfTheAspectElseTheSmallestLargeEnough) {
    const DisplayMode m640{640, 480, 60, 22}, m800{800, 600, 60, 22}, m1024{1024, 768, 60, 22},
        m1280{1280, 1024, 60, 22};
    struct Case {
        uint32_t w, h;
        std::vector<DisplayMode> modes;
        // When this is false, width and height are not compared.
        bool chosen;
        uint32_t width, height;
    } cases[] = {
        {800, 600, {m640, m800, m1024, m1280}, true, 800, 600},
        {800, 600, {m640, m1024, m800, m1280}, true, 800, 600},
        {700, 525, {m640, m800, m1024, m1280}, true, 800, 600},
        {1000, 600, {m1024, m1280}, true, 1024, 768},
        {1600, 1200, {m640, m800, m1024}, true, 640, 480},  // none wide enough: the first 4:3
        {600, 600, {m640, m800, m1024, m1280}, true, 800, 600},
        {2000, 2000, {m640, m800, m1024, m1280}, false, 0, 0},
        {800, 600, {}, false, 0, 0},
        // A mode of the aspect replaces any choice of another aspect, even a closer one.
        {1280, 1024, {m1024, {1280, 1024, 60, 22}}, true, 1280, 1024},
        {640, 480, {m1280, m640}, true, 640, 480},
        // Ties keep the earlier mode.
        {800, 600, {{800, 600, 60, 22}, {800, 600, 75, 22}}, true, 800, 600},
    };
    for (const auto& c : cases) {
        tavro::DisplayModeChooser chooser(c.w, c.h);
        for (const auto& m : c.modes)
            chooser.Offer(m);
        ASSERT_EQ(chooser.chosen(), c.chosen) << c.w << "x" << c.h;
        if (c.chosen) {
            EXPECT_EQ(chooser.mode().width, c.width) << c.w << "x" << c.h;
            EXPECT_EQ(chooser.mode().height, c.height) << c.w << "x" << c.h;
        }
    }
    // The table compares sizes only and cannot tell two 800x600 modes apart, so the refresh rate
    // shows here which one was kept.
    tavro::DisplayModeChooser tie(800, 600);
    tie.Offer({800, 600, 60, 22});
    tie.Offer({800, 600, 75, 22});
    EXPECT_EQ(tie.mode().refreshRate, 60u);
}

// Checks the stored byte strings against an independent conversion, so a source file saved in
// another encoding or a mistyped byte shows up.
TEST(SetupMessages, AreTheCodePage932BytesOfTheJapaneseTexts) {
    struct Case {
        const char* stored;
        const char* utf8;
        // A second check on the length: ASCII characters take one byte and the Japanese ones here
        // two. The first text has 31 ASCII and 15 Japanese characters, giving 31 + 30 = 61.
        size_t bytes;
    } cases[] = {
        {tavro::kMsgNoFormatPair, "D3DFMT_X8R8G8B8,D3DFMT_A8R8G8B8の画面深度で初期化できません。",
         61},
        {tavro::kMsgNoDisplayMode, "ディスプレイの大きさとして適切なものが選択できません。", 54},
        {tavro::kMsgNoDepthFormat, "Ｚバッファが使用できません。初期化失敗。", 40},
        {tavro::kMsgNoStencil, "ステンシルバッファを使用しません。", 34},
        {tavro::kMsgHalHardware, "HALモード、ハードウェア頂点処理の理想状態で初期化できました。",
         61},
        {tavro::kMsgHalSoftware, "HALモード、ソフトウェア頂点処理で初期化できました。", 51},
        {tavro::kMsgReference, "REFモード、ソフトウェア頂点処理で初期化しました。", 49},
        {tavro::kMsgSlow, "描画処理速度が低速になります。注意。", 36},
        {tavro::kMsgNullContext, "D2DrawはNULLです。NULLが返ります！", 34},
    };
    for (const auto& c : cases) {
        // Wrapped in std::string so that the contents are compared, not the pointers.
        EXPECT_EQ(std::string(c.stored), Cp932(c.utf8)) << c.utf8;
        EXPECT_EQ(std::string(c.stored).size(), c.bytes) << c.utf8;
    }
}

TEST_F(ContextTest, HardwareSetUpPresentParametersAndRenderStatesInOrder) {
    HWND w = Window();
    D2DRAW* handle = DxInit(w, 640, 480, 0);
    ASSERT_NE(handle, nullptr);
    tavro::D2DRAW* c = Context();
    ASSERT_NE(c->device(), nullptr);
    // Even the best outcome logs a line, so an empty log does not mean success.
    EXPECT_EQ(c->messages().entries(), V{tavro::kMsgHalHardware});
    EXPECT_EQ(fake->debug.lines, V{tavro::kMsgHalHardware});  // also shown to a debugger
    EXPECT_EQ(c->hasStencil(), 1);
    EXPECT_EQ(c->scaled(), 0);
    EXPECT_EQ(c->window(), static_cast<void*>(w));

    const auto& p = Device().lastParams;
    EXPECT_EQ(p.BackBufferWidth, 640u);
    EXPECT_EQ(p.BackBufferHeight, 480u);
    EXPECT_EQ(p.BackBufferFormat, 22u);
    EXPECT_EQ(p.BackBufferCount, 0u);
    EXPECT_EQ(p.SwapEffect, 1u);
    EXPECT_EQ(p.hDeviceWindow, static_cast<void*>(w));
    EXPECT_EQ(p.Windowed, 1);
    EXPECT_EQ(p.EnableAutoDepthStencil, 1);
    EXPECT_EQ(p.AutoDepthStencilFormat, 75u);
    EXPECT_EQ(p.FullScreen_RefreshRateInHz, 0u);
    EXPECT_EQ(p.PresentationInterval, 0u);

    // The whole list is compared, so adding, dropping or reordering a state call at set-up fails
    // here. These calls must also come back after a reset, apart from ZENABLE; the lost-device
    // test counts them.
    EXPECT_EQ(
        Device().calls,
        (V{"SetRenderState(ZENABLE,1)", "SetFVF(XYZRHW|DIFFUSE|TEX1)", "SetRenderState(LIGHTING,0)",
           "SetRenderState(CULLMODE,NONE)", "SetRenderState(ALPHABLENDENABLE,1)",
           "SetRenderState(STENCILENABLE,0)", "SetTextureStageState(0,ALPHAOP,MODULATE)",
           "SetTextureStageState(0,ALPHAARG1,TEXTURE)", "SetTextureStageState(0,ALPHAARG2,DIFFUSE)",
           "SetTextureStageState(0,COLOROP,MODULATE)", "SetTextureStageState(0,COLORARG1,TEXTURE)",
           "SetTextureStageState(0,COLORARG2,DIFFUSE)"}));
    // The format pair is checked before anything else is asked of Direct3D.
    EXPECT_EQ(fake->graphics.lastDirect3D->calls.front(),
              "CheckDeviceType(0,HAL,X8R8G8B8,A8R8G8B8,1)");
    EXPECT_EQ(c->blendMode(), 0);
    EXPECT_EQ(c->colour(), 0xFFFFFFFFu);

    // A second DxInit changes nothing, whatever its arguments.
    EXPECT_EQ(DxInit(Window(), 320, 240, 1), handle);
    // Still 640, not the 320 of the second call, and still one device.
    EXPECT_EQ(c->logicalWidth(), 640);
    EXPECT_EQ(fake->graphics.liveDevices, 1);
}

TEST_F(ContextTest, DeviceFallbacksAndTheirMessages) {
    using tavro::gfx::kCreateHardwareVertexProcessing;
    using tavro::gfx::kCreateSoftwareVertexProcessing;
    // A refusal key holds the device type from bit 8 upwards and the vertex processing flag below
    // it, so one set can refuse any mix of device kind and processing.
    const uint32_t halHw = 1u << 8 | kCreateHardwareVertexProcessing;
    const uint32_t halSw = 1u << 8 | kCreateSoftwareVertexProcessing;
    const uint32_t refSw = 2u << 8 | kCreateSoftwareVertexProcessing;
    struct Case {
        std::set<uint32_t> refused;
        // In the order logged. When all three attempts are refused nothing is logged, and the
        // missing device is the only sign.
        V messages;
        bool device;
    } cases[] = {
        {{halHw}, {tavro::kMsgHalSoftware}, true},
        {{halHw, halSw}, {tavro::kMsgReference, tavro::kMsgSlow}, true},
        {{halHw, halSw, refSw}, {}, false},
    };
    for (const auto& c : cases) {
        fake->graphics.refusedDevices = c.refused;
        Init();
        EXPECT_EQ(Context()->messages().entries(), c.messages);
        EXPECT_EQ(Context()->messages().count(), static_cast<int>(c.messages.size()));
        EXPECT_EQ(Context()->device() != nullptr, c.device);
        // Needed between cases: DxInit does nothing while a context exists, so the next case would
        // otherwise look at this one's context.
        DxCoda();
    }
}

TEST_F(ContextTest, FailedChecksLogTheirMessageAndLeaveAContextWithoutDevice) {
    // Describes what the fake adapter supports. Each row makes a single check fail and lets the
    // earlier ones pass, so the message shows which check stopped the set-up.
    struct Case {
        std::set<uint32_t> adapterFormats;
        std::vector<DisplayMode> modes;
        std::set<uint32_t> depthFormats;
        const char* message;
    } cases[] = {
        {{}, {{640, 480, 60, 22}}, {75}, tavro::kMsgNoFormatPair},
        {{22}, {{500, 200, 60, 22}}, {75}, tavro::kMsgNoDisplayMode},  // other aspect, too small
        {{22}, {{640, 480, 60, 22}}, {}, tavro::kMsgNoDepthFormat},
    };
    for (const auto& c : cases) {
        fake->graphics.adapterFormats = c.adapterFormats;
        fake->graphics.modes = c.modes;
        fake->graphics.depthFormats = c.depthFormats;
        HWND w = Window();
        ASSERT_NE(DxInit(w, 640, 480, 0), nullptr);
        // Exactly one entry: set-up stops at the first failed check, and no device message
        // follows.
        EXPECT_EQ(Context()->messages().entries(), V{c.message});
        EXPECT_EQ(Context()->device(), nullptr);
        // Every drawing export fails without touching a device.
        EXPECT_EQ(DxStartDraw(0, 0, 0), TAVRO_E_FAIL);
        EXPECT_EQ(DxEndDraw(), TAVRO_E_FAIL);
        // This export signals failure with -1, where the drawing exports return TAVRO_E_FAIL.
        EXPECT_EQ(DxChangeWindow(1), -1);
        EXPECT_EQ(fake->graphics.liveDevices, 0);
        DxCoda();
        // The Direct3D object made before the failed check must be released as well, not just a
        // device.
        EXPECT_EQ(fake->graphics.Live(), 0);
    }
}

// The host destroys its window while the device lives (windowed or full screen). A reset over
// the dead window (a window switch, or a lost device at DxEndDraw) left a device that crashed
// Direct3D when DxCoda released it; no reset is tried now, frames keep their results, and the end
// of use is normal.
TEST_F(ContextTest, AfterTheHostDestroysItsWindowNoResetIsTriedAndTheEndOfUseIsNormal) {
    for (int full : {0, 1}) {
        SCOPED_TRACE(full ? "full screen" : "windowed");
        DxCoda();
        HWND w = Window();
        ASSERT_NE(DxInit(w, 640, 480, full), nullptr);
        fake->windows.DestroyWindow(w);
        auto& d = Device();
        // Cleared after the window is destroyed, so the checks below see only what the switches
        // and frames do.
        d.calls.clear();
        fake->windows.calls.clear();
        // The first call asks for the other mode and the second for the current one. Over a live
        // window the second would return 0 as a no-op; here both are refused.
        EXPECT_EQ(DxChangeWindow(!full), -1);
        EXPECT_EQ(DxChangeWindow(full), -1);
        EXPECT_EQ(Context()->fullScreen(), full);
        EXPECT_TRUE(fake->windows.calls.empty());  // no style or placement change on the handle
        // Each Present takes one result from this list, so both frames find the device lost, which
        // over a live window would lead to a Reset each time.
        d.presentResults = {TAVRO_E_FAIL, TAVRO_E_FAIL};  // lost, twice
        for (int frame = 0; frame < 2; ++frame) {
            EXPECT_EQ(DxStartDraw(0, 0, 0), 0);
            EXPECT_EQ(DxGFill(10, 10, 0.5f, 4, 4, 255, 0, 0, 255), 0);
            EXPECT_EQ(DxEndDraw(), 0);
        }
        EXPECT_EQ(std::count(d.calls.begin(), d.calls.end(), "Reset"), 0);
        DxCoda();
        EXPECT_EQ(fake->graphics.Live(), 0);
    }
}

TEST_F(ContextTest, SetUpWithoutALiveWindowMakesNothingAndTheSequenceAfterItEndsNormally) {
    HWND destroyed = Window();
    fake->windows.DestroyWindow(destroyed);
    // The cast gives both list elements the same type; a bare nullptr beside an HWND would not let
    // the list's type be deduced.
    for (HWND w : {static_cast<HWND>(nullptr), destroyed}) {
        DxCoda();
        ASSERT_NE(DxInit(w, 640, 480, 0), nullptr);  // a context, as for any failed set-up
        // Stops earlier than a failed format or mode check: not even the Direct3D object is made.
        EXPECT_EQ(Context()->d3d(), nullptr);
        EXPECT_EQ(Context()->device(), nullptr);
        EXPECT_EQ(fake->graphics.Live(), 0);
        EXPECT_EQ(DxChangeWindow(1), -1);
        EXPECT_EQ(DxChangeWindow(0), -1);
        EXPECT_EQ(DxStartDraw(0, 0, 0), TAVRO_E_FAIL);
        EXPECT_EQ(DxEndDraw(), TAVRO_E_FAIL);
        EXPECT_TRUE(fake->windows.calls.empty());  // no style or placement change on the handle
        DxCoda();
        EXPECT_EQ(tavro::CurrentContext(), nullptr);
    }
    // A live window afterwards sets up as usual.
    ASSERT_NE(DxInit(Window(), 640, 480, 0), nullptr);
    EXPECT_NE(Context()->device(), nullptr);
}

TEST_F(ContextTest, NoDirect3DMeansNoDeviceAndNoMessage) {
    fake->graphics.createFails = true;
    Init();
    // The context itself still exists, so DxStartDraw below fails for lack of a device, not for
    // lack of a context.
    EXPECT_EQ(Context()->d3d(), nullptr);
    EXPECT_EQ(Context()->messages().count(), 0);
    EXPECT_EQ(DxStartDraw(0, 0, 0), TAVRO_E_FAIL);
}

TEST_F(ContextTest, AdapterFormatFallsBackToA8R8G8B8) {
    fake->graphics.adapterFormats = {21};
    Init();
    ASSERT_NE(Context()->device(), nullptr);
    const V& calls = fake->graphics.lastDirect3D->calls;
    // Only the adapter format changes between the two checks; the back buffer format stays
    // A8R8G8B8. The modes are then counted for the adapter format that passed.
    EXPECT_EQ(calls[0], "CheckDeviceType(0,HAL,X8R8G8B8,A8R8G8B8,1)");
    EXPECT_EQ(calls[1], "CheckDeviceType(0,HAL,A8R8G8B8,A8R8G8B8,1)");
    EXPECT_EQ(calls[2], "GetAdapterModeCount(0,A8R8G8B8)");
}

TEST_F(ContextTest, DepthFormatsTriedInOrderAndNoStencilLeavesTheStencilClearOut) {
    fake->graphics.depthFormats = {80};  // D16 only
    Init();
    // A missing stencil is a notice, not a failure: set-up goes on and logs its usual result after
    // it.
    EXPECT_EQ(Context()->messages().entries(), (V{tavro::kMsgNoStencil, tavro::kMsgHalHardware}));
    EXPECT_EQ(Context()->hasStencil(), 0);
    EXPECT_EQ(Device().lastParams.AutoDepthStencilFormat, 80u);
    V tried;
    for (const auto& call : fake->graphics.lastDirect3D->calls) {
        // rfind with position 0 matches only at the start, so this keeps the depth format checks
        // and skips the other calls.
        if (call.rfind("CheckDeviceFormat", 0) == 0)
            tried.push_back(call);
    }
    EXPECT_EQ(tried, (V{"CheckDeviceFormat(0,HAL,X8R8G8B8,DEPTHSTENCIL,SURFACE,D24S8)",
                        "CheckDeviceFormat(0,HAL,X8R8G8B8,DEPTHSTENCIL,SURFACE,D15S1)",
                        "CheckDeviceFormat(0,HAL,X8R8G8B8,DEPTHSTENCIL,SURFACE,D24X4S4)",
                        "CheckDeviceFormat(0,HAL,X8R8G8B8,DEPTHSTENCIL,SURFACE,D16)"}));
    Device().calls.clear();
    DxStartDraw(1, 2, 3);
    // The three arguments become the red, green and blue bytes under a full alpha, hence ff010203.
    // STENCIL is absent from the flags because the chosen format has none.
    EXPECT_EQ(Device().calls, (V{"BeginScene", "Clear(0,null,TARGET|ZBUFFER,ff010203,1,0)"}));
}

TEST_F(ContextTest, NullContextConvention) {
    EXPECT_EQ(DxStartDraw(0, 0, 0), TAVRO_E_FAIL);
    EXPECT_EQ(fake->debug.lines, V{kNullContextMessage});
    fake->debug.lines.clear();
    EXPECT_EQ(DxChangeWindow(1), -1);
    // Two lines for one call: this export reports the missing context twice, while the others here
    // report it once.
    EXPECT_EQ(fake->debug.lines, (V{kNullContextMessage, kNullContextMessage}));
    fake->debug.lines.clear();
    EXPECT_EQ(DxEndDraw(), TAVRO_E_FAIL);
    EXPECT_EQ(DxSaveScreenshot("x.png"), TAVRO_E_FAIL);
    EXPECT_EQ(fake->debug.lines, (V{kNullContextMessage, kNullContextMessage}));
    fake->debug.lines.clear();
    DxCoda();  // nothing to end: no message
    EXPECT_TRUE(fake->debug.lines.empty());

    // An ended context must behave like one that never existed, so the same call is tried again
    // after a full cycle.
    Init();
    DxCoda();
    fake->debug.lines.clear();
    EXPECT_EQ(DxStartDraw(0, 0, 0), TAVRO_E_FAIL);
    EXPECT_EQ(fake->debug.lines, V{kNullContextMessage});
}

TEST_F(ContextTest, StartDrawClearsWithTheLowBytesAndReturnsBeginScene) {
    Init();
    Device().calls.clear();
    // 300 is 0x12C and 44 is 0x2C; both keep the low byte 2c, so the two clears are the same.
    EXPECT_EQ(DxStartDraw(300, 0, 0), 0);
    EXPECT_EQ(DxStartDraw(44, 0, 0), 0);
    EXPECT_EQ(Device().calls,
              (V{"BeginScene", "Clear(0,null,TARGET|ZBUFFER|STENCIL,ff2c0000,1,0)", "BeginScene",
                 "Clear(0,null,TARGET|ZBUFFER|STENCIL,ff2c0000,1,0)"}));
    Device().beginSceneResult = TAVRO_E_FAIL;
    Device().calls.clear();
    // The low bytes of -1, 0x1234 and 7 are ff, 34 and 07, which gives ffff3407. The return value
    // is the one BeginScene gave, even though the clear still runs.
    EXPECT_EQ(DxStartDraw(-1, 0x1234, 7), TAVRO_E_FAIL);
    EXPECT_EQ(
        Device().calls,
        (V{"BeginScene", "Clear(0,null,TARGET|ZBUFFER|STENCIL,ffff3407,1,0)"}));  // cleared anyway
}

TEST_F(ContextTest, EndDrawNotifiesNewestFirstThenEndsAndPresents) {
    Init();
    V log;
    // Not a leak: the context owns its informed objects and deletes them in DxCoda, also newest
    // first.
    new Recorder(Context(), "text", &log);
    new Recorder(Context(), "manager", &log);
    Device().calls.clear();
    EXPECT_EQ(DxEndDraw(), 0);
    EXPECT_EQ(log, (V{"manager.EndFrame", "text.EndFrame"}));
    EXPECT_EQ(Device().calls, (V{"EndScene", "Present"}));
    // The position used to walk the informed list must be back at null once the frame is over.
    EXPECT_EQ(Context()->informed().cursor, nullptr);
    DxCoda();
    EXPECT_EQ(log, (V{"manager.EndFrame", "text.EndFrame", "manager.deleted", "text.deleted"}));
}

TEST_F(ContextTest, LostDeviceIsResetWhenItCanBeAndStatesComeBack) {
    Init();
    V log;
    new Recorder(Context(), "text", &log);
    tavro::D2DRAW* c = Context();
    auto& d = Device();
    // Three lost frames: the first two resets fail and the third succeeds, so both outcomes are
    // seen in one run.
    d.presentResults = {TAVRO_E_FAIL, TAVRO_E_FAIL, TAVRO_E_FAIL};
    d.resetResults = {TAVRO_E_FAIL, TAVRO_E_FAIL, 0};
    // Values other than the defaults, so that the return to mode 0 and opaque white after the good
    // reset can be seen.
    c->SetMode(2, 0x80);  // colour 0x80FFFFFF

    for (int frame = 0; frame < 2; ++frame) {
        d.calls.clear();
        EXPECT_EQ(DxEndDraw(), 0);
        EXPECT_EQ(d.calls, (V{"EndScene", "Present", "Reset"}));  // states not applied
        // A failed reset leaves the context's own drawing state as it was.
        EXPECT_EQ(c->blendMode(), 2);
    }
    d.calls.clear();
    EXPECT_EQ(DxEndDraw(), 0);
    EXPECT_EQ(d.calls[2], "Reset");
    // EndScene, Present and Reset, then 11 state calls. Set-up makes 12, because it also sets
    // ZENABLE.
    EXPECT_EQ(d.calls.size(), 3u + 11u);  // the FVF, four render states, six stage states
    EXPECT_EQ(d.renderStates[tavro::gfx::kRsAlphaBlendEnable], 1u);
    EXPECT_EQ(c->blendMode(), 0);
    EXPECT_EQ(c->colour(), 0xFFFFFFFFu);
    // The informed objects were asked to let their default-pool resources go before each reset.
    EXPECT_EQ(std::count(log.begin(), log.end(), "text.Notify1"), 3);
    // The list of failing Present results is used up, so this frame presents normally and no reset
    // follows.
    d.calls.clear();
    EXPECT_EQ(DxEndDraw(), 0);
    EXPECT_EQ(d.calls, (V{"EndScene", "Present"}));  // drawing goes on
    DxCoda();                                        // while the recorder's log still exists
}

TEST_F(ContextTest, ClientToLogical) {
    Init(800, 600);
    auto& windows = fake->windows;
    // A reference into the fake, so the writes below change the window the context measures.
    auto& state = windows.State(Context()->window());
    state.clientWidth = 400;
    state.clientHeight = 300;
    // The logical size is twice the client size on both axes: 399 * 800 / 400 = 798 and 299 * 600
    // / 300 = 598.
    tavro::Point p = Context()->ClientToLogical({399, 299});
    EXPECT_EQ(p.x, 798);
    EXPECT_EQ(p.y, 598);
    p = Context()->ClientToLogical({-3, -1});  // truncation toward zero
    EXPECT_EQ(p.x, -6);
    EXPECT_EQ(p.y, -2);
    // Scaling would divide by this zero. The height is still 300, yet both coordinates come back
    // unscaled, so one empty side is enough.
    state.clientWidth = 0;  // minimised
    p = Context()->ClientToLogical({17, 5});
    EXPECT_EQ(p.x, 17);
    EXPECT_EQ(p.y, 5);
}

TEST_F(ContextTest, ScaledWhenTheModeIsLargerThanTheLogicalSize) {
    // 700x525 is 4:3 but not an offered mode, so the back buffer takes the 800x600 mode while the
    // logical size stays as asked.
    Init(700, 525);
    EXPECT_EQ(Context()->scaled(), 1);
    EXPECT_EQ(Device().lastParams.BackBufferWidth, 800u);
}

TEST_F(ContextTest, FullScreenAtSetUp) {
    // The refresh rate differs from the usual 60, so the 75 in the present parameters must come
    // from the chosen mode. Windowed set-up passes 0 instead.
    fake->graphics.modes = {{800, 600, 75, 22}};
    HWND w = Window();
    DxInit(w, 800, 600, 1);
    EXPECT_EQ(Context()->fullScreen(), 1);
    EXPECT_EQ(Device().lastParams.Windowed, 0);
    EXPECT_EQ(Device().lastParams.FullScreen_RefreshRateInHz, 75u);
    // Windows applies a changed frame style only after a SetWindowPos with FRAMECHANGED, so that
    // call follows the style and leaves size, position and order alone.
    EXPECT_EQ(fake->windows.calls,
              (V{"SetWindowStyle(POPUP)",
                 "SetWindowPos(null,0,0,0,0,NOSIZE|NOMOVE|NOZORDER|FRAMECHANGED)"}));
    // The window's place is remembered at set-up, so that a later switch back can return it there.
    EXPECT_EQ(Context()->savedLeft(), 100);
    EXPECT_EQ(Context()->savedTop(), 50);
}

TEST_F(ContextTest, ChangeWindowTogglesOnlyOnAChangeAndRestoresTheCaptionedWindow) {
    // Larger than the logical 640x480, so the checks can tell the mode's size from the logical
    // size.
    fake->graphics.modes = {{1024, 768, 60, 22}};
    HWND w = Window(640, 480);
    DxInit(w, 640, 480, 0);
    auto& state = fake->windows.State(w);
    // A 640x480 client area with its frame: 6 more across and 29 more down. It is set after
    // DxInit, so finding 30, 40 again later shows that the position is taken at the switch, not
    // kept from set-up.
    state.windowRect = {30, 40, 30 + 646, 40 + 509};

    EXPECT_EQ(DxChangeWindow(1), 0);
    EXPECT_EQ(Context()->fullScreen(), 1);
    EXPECT_EQ(Device().lastParams.Windowed, 0);
    EXPECT_EQ(Device().lastParams.BackBufferWidth, 1024u);
    EXPECT_EQ(Device().lastParams.FullScreen_RefreshRateInHz, 60u);
    EXPECT_EQ(state.style, tavro::kWsPopup);
    const size_t callsAfterFirst = Device().calls.size();
    EXPECT_EQ(DxChangeWindow(0x101), 0);  // low byte 1: already full screen, nothing happens
    EXPECT_EQ(Device().calls.size(), callsAfterFirst);

    fake->windows.calls.clear();
    // 0x100 is not zero as an int, but its low byte is, and that byte alone decides.
    EXPECT_EQ(DxChangeWindow(0x100), 0);  // low byte 0: back to a window
    // AdjustWindowRect first turns the 640x480 client size into the outer 646x509. The window is
    // placed with that size, then gets its style and frame, and is shown last.
    EXPECT_EQ(
        fake->windows.calls,
        (V{"AdjustWindowRect(CAPTION|SYSMENU|MINIMIZEBOX,0)",
           "SetWindowPos(NOTOPMOST,30,40,646,509,NOREDRAW)",
           "SetWindowStyle(CAPTION|SYSMENU|MINIMIZEBOX)",
           "SetWindowPos(null,0,0,0,0,NOSIZE|NOMOVE|NOZORDER|FRAMECHANGED)", "ShowWindow(SHOW)"}));
    EXPECT_EQ(state.style, tavro::kWsCaptionSysMenuMinimize);
    EXPECT_EQ(state.clientWidth, 640);
    EXPECT_EQ(state.clientHeight, 480);
    EXPECT_EQ(state.windowRect.left, 30);
    EXPECT_EQ(state.windowRect.top, 40);
    EXPECT_EQ(Device().lastParams.Windowed, 1);
    EXPECT_EQ(Device().lastParams.FullScreen_RefreshRateInHz, 0u);
    EXPECT_EQ(Device().lastParams.BackBufferWidth, 1024u);  // the back buffer keeps the mode
}

TEST_F(ContextTest, ScreenshotIsSavedAfterTheFrameIsDrawnBeforePresent) {
    Init();
    // Only records the request; the file is written by the next DxEndDraw.
    EXPECT_EQ(DxSaveScreenshot("shot.PNG"), 0);
    // A refused name leaves the pending request alone: shot.PNG is still saved below after these
    // three failures.
    EXPECT_EQ(DxSaveScreenshot(nullptr), TAVRO_E_FAIL);
    EXPECT_EQ(DxSaveScreenshot("shot.gif"), TAVRO_E_FAIL);
    EXPECT_EQ(DxSaveScreenshot("noextension"), TAVRO_E_FAIL);
    Device().calls.clear();
    DxEndDraw();
    // The capital PNG is accepted, so the extension is matched without regard to case. It selects
    // the last argument: 3 here, 0 for the bmp below.
    EXPECT_EQ(Device().calls, (V{"EndScene", "SaveBackBuffer(shot.PNG,3)", "Present"}));
    Device().calls.clear();
    DxEndDraw();  // only the next frame
    EXPECT_EQ(Device().calls, (V{"EndScene", "Present"}));
    EXPECT_EQ(DxSaveScreenshot("a.bmp"), 0);
    Device().calls.clear();
    DxEndDraw();
    EXPECT_EQ(Device().calls[1], "SaveBackBuffer(a.bmp,0)");
}

TEST_F(ContextTest, InitAndCodaCycleWithoutLeaks) {
    HWND w = Window();
    // The same window is used throughout, so anything one cycle left behind on it or in the
    // graphics would show in a later one.
    for (int i = 0; i < 100; ++i) {
        D2DRAW* handle = DxInit(w, 640, 480, 0);
        ASSERT_NE(handle, nullptr);
        V log;
        new Recorder(Context(), "informed", &log);
        EXPECT_EQ(DxStartDraw(0, 0, 0), 0);
        EXPECT_EQ(DxEndDraw(), 0);
        EXPECT_EQ(fake->graphics.Live(), 2);  // the Direct3D object and the device
        // Must come before the end of the loop body, where the log that the recorder's destructor
        // writes to goes away.
        DxCoda();
        EXPECT_EQ(tavro::CurrentContext(), nullptr);
        EXPECT_EQ(fake->graphics.Live(), 0);
        EXPECT_EQ(log.back(), "informed.deleted");
    }
}

TEST_F(ContextTest, CodaUnbindsTheTextureBeforeReleasingTheDevice) {
    Init();
    auto& d = Device();
    // Without this extra reference DxCoda would release the last one and d would dangle; the
    // Release at the end gives it back.
    d.AddRef();  // keep it readable after DxCoda
    DxCoda();
    // A Direct3D device holds a reference to its bound texture, so the unbinding has to be the
    // last call before the release.
    EXPECT_EQ(d.calls.back(), "SetTexture(0,null)");
    d.Release();
}

}  // namespace
