// The drawing frame on a real window: device set-up, clearing, scaling, window changes and
// repeated set-up and end of use.
#include "frame.h"

namespace {

// The set-up messages as the library logs them (code page 932).
const char kHalHardware[] =
    "HAL\x83\x82\x81[\x83h\x81"
    "A\x83n\x81[\x83h\x83"
    "E\x83"
    "F\x83"
    "A\x92\xb8\x93_\x8f\x88\x97\x9d\x82\xcc\x97\x9d\x91z\x8f\xf3\x91\xd4\x82\xc5\x8f\x89\x8a\xfa"
    "\x89\xbb\x82\xc5\x82\xab\x82\xdc\x82\xb5\x82\xbd\x81"
    "B";
const char kNullContext[] =
    "D2Draw\x82\xcdNULL\x82\xc5\x82\xb7\x81"
    "BNULL\x82\xaa\x95\xd4\x82\xe8\x82\xdc\x82\xb7\x81I";

}  // namespace

// Run under the host as its debugger: a set-up on a real window, then the null-context message.
E2E_CHILD(InitAndNullContext) {
    e2e::Frame f;
    if (!f.ok())
        return 2;
    e2e::TestWindow window(640, 480);
    f.init(window.hwnd(), 640, 480, 0);
    f.coda();
    f.start(0, 0, 0);
    return 0;
}

E2E_TEST(SetUpLogsTheHardwareMessageToTheDebugger) {
    DWORD exitCode = 0;
    const std::vector<std::string> strings =
        e2e::DebugStringsOfChild("InitAndNullContext", &exitCode);
    E2E_CHECK_EQ(exitCode, 0);
    bool hal = false;
    int nulls = 0;
    for (const auto& s : strings) {
        hal = hal || s == kHalHardware;
        nulls += s == kNullContext;
    }
    E2E_CHECK(hal);
    E2E_CHECK_EQ(nulls, 1);
    if (e2e::CurrentTestFailed()) {
        for (const auto& s : strings)
            std::printf("  debug string: %s\n", s.c_str());
    }
}

E2E_TEST(StartDrawClearsWithTheLowByteOfEachComponent) {
    e2e::Frame f;
    if (!f.ok())
        return;
    e2e::TestWindow window(1024, 768);
    E2E_CHECK(f.init(window.hwnd(), 1024, 768, 0) != nullptr);
    E2E_CHECK_EQ(f.start(0, 0, 0), 0);
    E2E_CHECK_EQ(f.end(), 0);
    const e2e::Image a = f.Capture(300, 0, 0);
    const e2e::Image b = f.Capture(44, 0, 0);
    E2E_CHECK_EQ(a.width, 1024);
    E2E_CHECK_EQ(a.height, 768);
    E2E_CHECK(e2e::AllPixels(a, 0x2C0000));
    E2E_CHECK(e2e::AllPixels(b, 0x2C0000));
    const e2e::Image c = f.Capture(0x112, 0x234, 0x356);
    E2E_CHECK(e2e::AllPixels(c, 0x123456));
    f.coda();
}

E2E_TEST(SmallerLogicalSizeIsScaledToTheModeAndPresents) {
    e2e::Frame f;
    if (!f.ok())
        return;
    e2e::TestWindow window(640, 480);
    E2E_CHECK(f.init(window.hwnd(), 640, 480, 0) != nullptr);
    // The display's only mode is larger: the back buffer has its size.
    const e2e::Image image = f.Capture(0, 0x80, 0);
    E2E_CHECK_EQ(image.width, 1024);
    E2E_CHECK_EQ(image.height, 768);
    E2E_CHECK(e2e::AllPixels(image, 0x008000));
    for (int i = 0; i < 3; ++i) {
        E2E_CHECK_EQ(f.start(0, 0, 0), 0);
        E2E_CHECK_EQ(f.end(), 0);
    }
    f.coda();
}

E2E_TEST(ChangeWindowAndBackGivesACaptionedWindowOfTheLogicalSize) {
    e2e::Frame f;
    if (!f.ok())
        return;
    e2e::TestWindow window(800, 600);
    f.init(window.hwnd(), 800, 600, 0);
    E2E_CHECK_EQ(f.change(1), 0);
    window.Pump();
    E2E_CHECK((GetWindowLongA(window.hwnd(), GWL_STYLE) & WS_CAPTION) == 0);
    E2E_CHECK_EQ(f.change(1), 0);  // already full screen
    E2E_CHECK_EQ(f.change(0), 0);
    window.Pump();
    const LONG style = GetWindowLongA(window.hwnd(), GWL_STYLE);
    E2E_CHECK((style & WS_CAPTION) == WS_CAPTION);
    RECT client{};
    GetClientRect(window.hwnd(), &client);
    E2E_CHECK_EQ(client.right, 800);
    E2E_CHECK_EQ(client.bottom, 600);
    // Drawing goes on after the switches.
    const e2e::Image image = f.Capture(0, 0, 0xFF);
    E2E_CHECK(e2e::AllPixels(image, 0x0000FF));
    f.coda();
}

E2E_TEST(InitAndCodaCycleOnOneWindow) {
    e2e::Frame f;
    if (!f.ok())
        return;
    e2e::TestWindow window(1024, 768);
    for (int i = 0; i < 20; ++i) {
        if (!f.init(window.hwnd(), 1024, 768, 0)) {
            E2E_CHECK(false);
            break;
        }
        if (f.start(i, 0, 0) != 0 || f.end() != 0) {
            E2E_CHECK_EQ(i, -1);  // names the cycle that failed
            break;
        }
        f.coda();
    }
    f.init(window.hwnd(), 1024, 768, 0);
    E2E_CHECK(e2e::AllPixels(f.Capture(0x10, 0x20, 0x30), 0x102030));
    f.coda();
    E2E_CHECK_EQ(f.start(0, 0, 0), static_cast<int>(0x80004005));  // no context after DxCoda
}

namespace {

// A set-up on a handle that names no live window, then the window changes and the end of use a
// new user would try; any failure of the sequence is the child's exit code.
int SetUpWithoutWindow(HWND w) {
    e2e::Frame f;
    f.coda();
    if (!f.init(w, 640, 480, 0))
        return 3;  // a context without a device, as for any failed set-up
    if (f.start(0, 0, 0) == 0 || f.end() == 0)
        return 4;  // the drawing exports must fail without a device
    if (f.change(1) != -1 || f.change(0) != -1)
        return 5;
    f.coda();
    return 0;
}

}  // namespace

E2E_CHILD(SetUpOnNullAndDestroyedWindows) {
    e2e::Frame f;
    if (!f.ok())
        return 2;
    if (const int r = SetUpWithoutWindow(nullptr))
        return r;
    HWND destroyed;
    {
        e2e::TestWindow window(640, 480);
        destroyed = window.hwnd();
    }
    if (IsWindow(destroyed))
        return 6;
    if (const int r = SetUpWithoutWindow(destroyed))
        return 10 + r;
    // A live window afterwards still gets a device and draws.
    e2e::TestWindow window(640, 480);
    if (!f.init(window.hwnd(), 640, 480, 0) || f.start(0, 0, 0) != 0 || f.end() != 0)
        return 20;
    f.coda();
    return 0;
}

// Run as a child, so a crash inside Direct3D at the end of use shows as its exit code.
E2E_TEST(SetUpOnANullOrDestroyedWindowFailsCleanlyAndTheProcessEndsNormally) {
    DWORD exitCode = 1;
    e2e::DebugStringsOfChild("SetUpOnNullAndDestroyedWindows", &exitCode);
    E2E_CHECK_EQ(exitCode, 0);
}
