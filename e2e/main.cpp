// The end-to-end host: loads the real tavro.dll, runs every registered test against it, and
// prints one "N passed, N failed" line. Exits non-zero when anything failed.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "harness.h"
#include "images.h"
#include "window.h"

namespace e2e {

namespace {
HMODULE library = nullptr;
int passed = 0;
int failed = 0;
bool current_failed = false;
const char* current_name = "";
int current_frames = 0;
bool d3dx_expected = true;
std::string frames_dir;
}  // namespace

bool D3dxExpected() {
    return d3dx_expected;
}

void RecordFrame(const Image& image) {
    if (frames_dir.empty() || image.empty())
        return;
    const std::string path =
        frames_dir + "\\" + current_name + "-" + std::to_string(current_frames++) + ".rgb";
    std::vector<uint8_t> bytes;
    auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(static_cast<uint32_t>(image.width));
    put(static_cast<uint32_t>(image.height));
    for (uint32_t p : image.pixels)
        put(p & 0xFFFFFFu);
    if (!WriteBytes(path, bytes))
        Fail(__FILE__, __LINE__, "cannot write " + path);
}

std::vector<TestCase>& Registry() {
    static std::vector<TestCase> tests;
    return tests;
}

HMODULE Library() {
    return library;
}

void Pass() {}

void Fail(const char* file, int line, const std::string& what) {
    current_failed = true;
    std::printf("FAIL %s (%s:%d): %s\n", current_name, file, line, what.c_str());
    std::fflush(stdout);
}

bool CurrentTestFailed() {
    return current_failed;
}

FARPROC Lookup(const char* name) {
    FARPROC proc = GetProcAddress(library, name);
    if (!proc)
        Fail(__FILE__, __LINE__, std::string("missing export ") + name);
    return proc;
}

}  // namespace e2e

namespace {

// Tests named ForeignLocale... need a system whose ANSI code page is not 932 (the run under an
// English locale, scripts/e2e.sh --english); every other one needs code page 932.
bool RunsOnThisSystem(const e2e::TestCase& test) {
    constexpr char kForeign[] = "ForeignLocale";
    const bool foreign = std::strncmp(test.name, kForeign, sizeof kForeign - 1) == 0;
    return foreign == (GetACP() != 932);
}

}  // namespace

int main(int argc, char** argv) {
    const char* dll = "tavro.dll";
    const char* only = nullptr;
    const char* child = nullptr;
    const char* screen = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--list-screens") == 0) {
            // The display sizes the tests need, one a line, for the script that runs them.
            std::vector<std::string> seen;
            for (const auto& test : e2e::Registry()) {
                if (RunsOnThisSystem(test) &&
                    std::find(seen.begin(), seen.end(), test.screen) == seen.end()) {
                    seen.push_back(test.screen);
                    std::printf("%s\n", test.screen);
                }
            }
            return 0;
        }
        if (std::strcmp(argv[i], "--child") == 0 && i + 1 < argc) {
            child = argv[++i];
        } else if (std::strcmp(argv[i], "--screen") == 0 && i + 1 < argc) {
            screen = argv[++i];
        } else if (std::strcmp(argv[i], "--dll") == 0 && i + 1 < argc) {
            dll = argv[++i];
        } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else if (std::strcmp(argv[i], "--d3dx") == 0 && i + 1 < argc) {
            e2e::d3dx_expected = std::strcmp(argv[++i], "absent") != 0;
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            // A folder below the current one, made here (its parents too).
            e2e::frames_dir = argv[++i];
            for (char& c : e2e::frames_dir)
                c = c == '/' ? '\\' : c;
            for (size_t at = 0; (at = e2e::frames_dir.find('\\', at + 1)) != std::string::npos;)
                CreateDirectoryA(e2e::frames_dir.substr(0, at).c_str(), nullptr);
            CreateDirectoryA(e2e::frames_dir.c_str(), nullptr);
        }
    }
    e2e::library = LoadLibraryA(dll);
    if (!e2e::library) {
        std::printf("cannot load %s (error %lu)\n", dll, GetLastError());
        std::printf("0 passed, 1 failed\n");
        return 1;
    }
    if (child) {
        // A piece of a test run as a separate process (e.g. under the host as its debugger).
        e2e::ChildBody body = e2e::FindChild(child);
        return body ? body() : 100;
    }
    for (const auto& test : e2e::Registry()) {
        if (only && std::strstr(test.name, only) == nullptr)
            continue;
        if (screen && std::strcmp(test.screen, screen) != 0)
            continue;
        if (!RunsOnThisSystem(test))
            continue;
        e2e::current_name = test.name;
        e2e::current_failed = false;
        e2e::current_frames = 0;
        test.body();
        ++(e2e::current_failed ? e2e::failed : e2e::passed);
        std::printf("%s %s\n", e2e::current_failed ? "failed" : "ok    ", test.name);
        std::fflush(stdout);
    }
    std::printf("%d passed, %d failed\n", e2e::passed, e2e::failed);
    std::fflush(stdout);
    return e2e::failed == 0 ? 0 : 1;
}
