// A small test harness for the end-to-end host: checks are counted, failures printed with their
// place, and every export is looked up by its undecorated name (a missing one is a failure).
#pragma once

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tavro.h"

namespace e2e {

// The display size a test needs (the virtual display's only mode): most run on the default.
constexpr const char* kDefaultScreen = "1024x768";

struct TestCase {
    const char* name;
    const char* screen;
    std::function<void()> body;
};

std::vector<TestCase>& Registry();
HMODULE Library();
void Fail(const char* file, int line, const std::string& what);
void Pass();
bool CurrentTestFailed();

// Whether the run expects d3dx9_43.dll to be loadable (--d3dx present|absent).
bool D3dxExpected();
// Writes a frame the test read back to the --frames folder, when one was given, as
// "<test>-<n>.rgb": width and height (32-bit little-endian), then 0x00RRGGBB pixels.
struct Image;
void RecordFrame(const Image& image);

// The export `name` as a pointer of the header's own type, or null (counted as a failure).
FARPROC Lookup(const char* name);

template <typename Fn>
Fn* Get(const char* name) {
    return reinterpret_cast<Fn*>(reinterpret_cast<void*>(Lookup(name)));
}

struct Registrar {
    Registrar(const char* name, const char* screen, std::function<void()> body) {
        Registry().push_back(TestCase{name, screen, std::move(body)});
    }
};

}  // namespace e2e

// The export named like the header's declaration, typed from it, or a failure when missing.
#define E2E_EXPORT(fn) (e2e::Get<decltype(fn)>(#fn))

#define E2E_TEST(name) E2E_TEST_ON(name, e2e::kDefaultScreen)

// A test that runs with a display of the given size ("WIDTHxHEIGHT").
#define E2E_TEST_ON(name, screen)                                 \
    static void name();                                           \
    static e2e::Registrar name##_registrar(#name, screen, &name); \
    static void name()

#define E2E_CHECK(cond)                                            \
    do {                                                           \
        if (cond) {                                                \
            e2e::Pass();                                           \
        } else {                                                   \
            e2e::Fail(__FILE__, __LINE__, "check failed: " #cond); \
        }                                                          \
    } while (0)

#define E2E_CHECK_EQ(actual, expected)                                                      \
    do {                                                                                    \
        const long long a_ = static_cast<long long>(actual);                                \
        const long long e_ = static_cast<long long>(expected);                              \
        if (a_ == e_) {                                                                     \
            e2e::Pass();                                                                    \
        } else {                                                                            \
            e2e::Fail(__FILE__, __LINE__,                                                   \
                      std::string(#actual " == " #expected ": got ") + std::to_string(a_) + \
                          ", want " + std::to_string(e_));                                  \
        }                                                                                   \
    } while (0)
