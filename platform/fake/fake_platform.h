// The recording, deterministic stand-in for the operating system used by the native tests and
// the benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_codepage.h"
#include "platform/fake/fake_fonts.h"
#include "platform/fake/fake_graphics.h"
#include "platform/fake/fake_ime.h"
#include "platform/fake/fake_window.h"
#include "platform/fake/record.h"
#include "platform/platform.h"

namespace tavro::fake {

// Keeps every debug string, in order.
class FakeDebugOutput : public DebugOutput {
  public:
    void Write(const char* text) override {
        Record(lines, [&] { return std::string(text ? text : ""); });
    }
    std::vector<std::string> lines;
};

// A clock the test sets by hand.
class FakeClock : public Clock {
  public:
    uint32_t Milliseconds() override { return now; }
    uint32_t now = 0;
};

// Owns one fake of each port.
class FakePlatform {
  public:
    FakePlatform();
    Platform& platform() { return platform_; }

    FakeGraphics graphics;
    FakeWindowSystem windows;
    FakeFontSystem fonts;
    FakeCodePage codePage;
    FakeDebugOutput debug;
    FakeClock clock;
    FakeClipboard clipboard;
    FakeIme ime;

  private:
    Platform platform_{};
};

// Installs a fresh FakePlatform as the current platform for the life of the object.
class ScopedFakePlatform {
  public:
    ScopedFakePlatform() { SetPlatformForTesting(&fake_.platform()); }
    ~ScopedFakePlatform() { SetPlatformForTesting(nullptr); }
    ScopedFakePlatform(const ScopedFakePlatform&) = delete;
    ScopedFakePlatform& operator=(const ScopedFakePlatform&) = delete;
    FakePlatform* operator->() { return &fake_; }
    FakePlatform& operator*() { return fake_; }

  private:
    FakePlatform fake_;
};

}  // namespace tavro::fake
