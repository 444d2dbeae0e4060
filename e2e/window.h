// Host-side helpers for the end-to-end tests: a real window with its own procedure, and debug
// strings captured by running a piece of the host as a debuggee.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "images.h"

namespace e2e {

// A message as the window's own procedure received it.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A top-level captioned window whose client area is width x height. Its own procedure records
// every message it receives (behind any procedure the library puts in front of it); destroyed
// with the object.
class TestWindow {
  public:
    TestWindow(int width, int height);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND hwnd() const { return hwnd_; }
    // Lets queued messages reach the window.
    void Pump();

    // The window class's procedure, the one the window has before anything replaces it. It
    // returns kOwnResult for messages from WM_USER on, so a caller can tell it answered.
    static WNDPROC OwnProcedure();
    static constexpr LRESULT kOwnResult = 0x7A7A;
    // What the own procedure received since the last ClearReceived, and how many of one kind.
    const std::vector<Received>& received() const;
    int CountOf(UINT message) const;
    void ClearReceived();

  private:
    HWND hwnd_;
};

// A path in the temporary directory, unique per call.
std::string TempPath(const char* stem, const char* extension);

// The test font the build writes beside this program (tools/make_test_font.py): face TavroTest.
std::string TestFontPath();

// Runs this host again as a debuggee with "--child NAME" and returns the debug strings it
// wrote; the child's body is the registered child procedure of that name. `exceptions` (may be
// null) receives the code of every exception the debugger was told of, the loader's first
// breakpoint aside, caught or not.
std::vector<std::string> DebugStringsOfChild(const char* name, DWORD* exitCode,
                                             std::vector<DWORD>* exceptions = nullptr);

using ChildBody = int (*)();
struct ChildRegistrar {
    ChildRegistrar(const char* name, ChildBody body);
};
ChildBody FindChild(const char* name);

}  // namespace e2e

#define E2E_CHILD(name)                                              \
    static int name();                                               \
    static e2e::ChildRegistrar name##_child_registrar(#name, &name); \
    static int name()
