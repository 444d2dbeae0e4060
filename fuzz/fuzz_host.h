// What the fuzz targets share: a drawing context over a fresh fake platform and host window, with
// a font selected, torn down at the end of the input; and a check that aborts with a message, so
// a broken invariant is a finding like a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "include/tavro.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/host_window.h"

#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

namespace tavro::fuzz {

class Host {
  public:
    // codePage is the text code page chosen before the context is made (0: the system's).
    explicit Host(int codePage = 0) {
        if (codePage != 0)
            DxSetTextCodePage(codePage);
        test::ClearHostMessages();
        window = test::NewHostWindow(*fake);
        DxInit(static_cast<HWND>(window), 640, 480, 0);
        DxSetFont("face", 16, 0);
    }
    ~Host() { DxCoda(); }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The fakes keep logs for tests to read; a long input must not grow them without end.
    void TrimLogs() {
        test::ClearHostMessages();
        fake->windows.calls.clear();
        fake->windows.posted.clear();
        fake->clipboard.calls.clear();
        fake->debug.lines.clear();
        if (fake::FakeDevice* d = fake->graphics.lastDevice) {
            d->calls.clear();
            d->draws.clear();
        }
    }

    fake::ScopedFakePlatform fake;
    WindowHandle window = nullptr;
};

}  // namespace tavro::fuzz
