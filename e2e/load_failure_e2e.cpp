// Image loads that fail on the real device: each returns TAVRO_E_FAIL, tells the debugger on one
// line what it could not load and why, leaves its slot as it was and throws no C++ exception a
// debugger would stop at; DxGGetSize gives an image's own size; the header's pointer types reach
// every export by name and DxGetVersion is the version resource's.
#include <climits>
#include <cstring>
#include <type_traits>

#include "export_probe.h"
#include "frame.h"

// Each pointer type is the type of its export's declaration, calling convention included.
#define TAVRO_E2E_SAME_TYPE(name)                                               \
    static_assert(std::is_same<TAVRO_PFN_##name, decltype(&name)>::value, #name \
                  " has "                                                       \
                  "another type");
TAVRO_E2E_EXPORTS(TAVRO_E2E_SAME_TYPE)
#undef TAVRO_E2E_SAME_TYPE

namespace {

// The exception codes C++ throws with on Windows: GCC's SEH unwinder and MSVC's.
constexpr DWORD kGccException = 0x20474343u, kMsvcException = 0xE06D7363u;

struct Loads {
    decltype(&DxGLoad) load = E2E_EXPORT(DxGLoad);
    decltype(&DxGLoadMem) loadMem = E2E_EXPORT(DxGLoadMem);
    decltype(&DxGGetSize) getSize = E2E_EXPORT(DxGGetSize);
    bool ok() const { return load && loadMem && getSize; }
};

e2e::Image Pattern(int width, int height) {
    e2e::Image image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i)
        image.pixels.push_back(0xFF000000u | static_cast<uint32_t>(i * 0x010203));
    return image;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// The failing loads, by file: the slot they try and the reason their debug line gives.
struct FailedLoad {
    const char* what;
    std::string path;  // empty: a null name
    std::vector<uint8_t> file;
    const char* reason;
};

std::vector<FailedLoad> FailedLoads() {
    std::vector<uint8_t> corruptPng = e2e::EncodePng(Pattern(5, 3));
    for (size_t i = 40; i < corruptPng.size(); ++i)
        corruptPng[i] ^= 0x5A;  // past the signature and the header: the pixels are garbage
    const std::vector<uint8_t> dds = e2e::EncodeDds32(Pattern(16, 16), true);
    return {
        {"a missing file", e2e::TempPath("missing", "png"), {}, "the file does not exist"},
        {"a corrupt PNG", e2e::TempPath("corrupt", "png"), corruptPng, ""},
        {"a truncated DDS", e2e::TempPath("truncated", "dds"), Cut(dds, dds.size() / 2), ""},
        {"a null name", "", {}, "no file name"},
    };
}

constexpr int kSlot = 1;

}  // namespace

// The loads, in a child run under the host as its debugger; its exit code counts the wrong
// results.
E2E_CHILD(FailedImageLoads) {
    e2e::Frame f;
    Loads l;
    if (!f.ok() || !l.ok())
        return 100;
    e2e::TestWindow window(640, 480);
    f.init(window.hwnd(), 640, 480, 0);
    int wrong = 0;
    const std::vector<uint8_t> good = e2e::EncodeBmp(Pattern(5, 3));
    if (l.loadMem(good.data(), static_cast<unsigned>(good.size()), kSlot) != 0)
        ++wrong;
    auto unchanged = [&] {
        int w = 0, h = 0;
        return l.getSize(kSlot, &w, &h) == 0 && w == 5 && h == 3;
    };
    for (const FailedLoad& c : FailedLoads()) {
        if (!c.file.empty())
            e2e::WriteBytes(c.path, c.file);
        wrong += l.load(c.path.empty() ? nullptr : c.path.c_str(), kSlot) != TAVRO_E_FAIL;
        wrong += !unchanged();
        if (!c.file.empty()) {
            wrong += l.loadMem(c.file.data(), static_cast<unsigned>(c.file.size()), kSlot) !=
                     TAVRO_E_FAIL;
            wrong += !unchanged();
            DeleteFileA(c.path.c_str());
        }
    }
    wrong += l.loadMem(nullptr, 100, kSlot) != TAVRO_E_FAIL;
    wrong += !unchanged();
    // A slot table that cannot be held: a 32-bit process cannot address 2^31 slots.
    if (sizeof(void*) == 4) {
        wrong +=
            l.loadMem(good.data(), static_cast<unsigned>(good.size()), INT_MAX - 1) != TAVRO_E_FAIL;
    }
    f.coda();
    return wrong;
}

E2E_TEST(AFailedLoadFailsSaysWhyAndThrowsNothing) {
    DWORD exitCode = 0;
    std::vector<DWORD> exceptions;
    const std::vector<std::string> strings =
        e2e::DebugStringsOfChild("FailedImageLoads", &exitCode, &exceptions);
    E2E_CHECK_EQ(exitCode, 0);
    // FailedLoads names its files afresh each call: match the lines by what they start with.
    auto has = [&](const std::string& start, const char* reason) {
        for (const auto& s : strings) {
            if (s.compare(0, start.size(), start) == 0 && s.find(reason) != std::string::npos &&
                s.back() == '\n')
                return true;
        }
        std::printf("  no debug line \"%s...%s\"\n", start.c_str(), reason);
        return false;
    };
    E2E_CHECK(has("tavro: cannot load \"", "into slot 1: the file does not exist (0x80070002)"));
    E2E_CHECK(has("tavro: cannot load \"", ".png\" into slot 1: "));
    E2E_CHECK(has("tavro: cannot load \"", ".dds\" into slot 1: "));
    E2E_CHECK(has("tavro: cannot load a file into slot 1: no file name", ""));
    E2E_CHECK(has("tavro: cannot load the image in memory into slot 1: ", "(0x"));
    E2E_CHECK(has("tavro: cannot load the image in memory into slot 1: no data", ""));
    if (sizeof(void*) == 4) {
        E2E_CHECK(has("tavro: cannot load the image in memory into slot 2147483646: ",
                      "no memory for a table of 2147483647 slots"));
    }
    int loadLines = 0;
    for (const auto& s : strings)
        loadLines += s.compare(0, 19, "tavro: cannot load ") == 0;
    E2E_CHECK_EQ(loadLines, sizeof(void*) == 4 ? 8 : 7);  // one a failure
    int cxx = 0;
    for (DWORD code : exceptions) {
        if (code == kGccException || code == kMsvcException) {
            ++cxx;
            std::printf("  a C++ exception (0x%08lX) was raised\n",
                        static_cast<unsigned long>(code));
        }
    }
    E2E_CHECK_EQ(cxx, 0);
    if (e2e::CurrentTestFailed()) {
        for (const auto& s : strings)
            std::printf("  debug string: %s\n", s.c_str());
    }
}

E2E_TEST(GetSizeGivesTheImagesOwnSize) {
    e2e::Frame f;
    Loads l;
    if (!f.ok() || !l.ok())
        return;
    e2e::TestWindow window(640, 480);
    f.init(window.hwnd(), 640, 480, 0);
    const std::vector<uint8_t> bmp = e2e::EncodeBmp(Pattern(5, 3));
    const std::vector<uint8_t> png = e2e::EncodePng(Pattern(33, 17));
    const std::vector<uint8_t> dds = e2e::EncodeDds32(Pattern(16, 8), true);
    const std::string file = e2e::TempPath("size", "png");
    e2e::WriteBytes(file, png);
    E2E_CHECK_EQ(l.loadMem(bmp.data(), static_cast<unsigned>(bmp.size()), 0), 0);
    E2E_CHECK_EQ(l.load(file.c_str(), 2), 0);
    E2E_CHECK_EQ(l.loadMem(dds.data(), static_cast<unsigned>(dds.size()), -1), 0);  // slot 1
    DeleteFileA(file.c_str());
    const struct {
        int slot;
        int result, width, height;
    } cases[] = {
        {0, 0, 5, 3},
        {1, 0, 16, 8},
        {2, 0, 33, 17},
        {3, TAVRO_E_FAIL, 0, 0},
        {-1, TAVRO_E_FAIL, 0, 0},
        {INT_MAX, TAVRO_E_FAIL, 0, 0},
    };
    for (const auto& c : cases) {
        int w = 7, h = 7;
        E2E_CHECK_EQ(l.getSize(c.slot, &w, &h), c.result);
        E2E_CHECK_EQ(w, c.width);
        E2E_CHECK_EQ(h, c.height);
    }
    f.coda();
}

E2E_TEST(ThePointerTypesReachEveryExportAndTheVersionIsTheResources) {
    TavroExports exports;
    const char* missing = nullptr;
    E2E_CHECK_EQ(TavroFindExports(e2e::Library(), &exports, &missing), 0);
    if (missing)
        std::printf("  no export %s\n", missing);
    const unsigned words[3] = {TAVRO_E2E_VERSION_WORDS};
    const int resource = static_cast<int>(words[0] * 10000 + words[1] * 100 + words[2]);
    if (exports.DxGetVersion) {
        E2E_CHECK_EQ(exports.DxGetVersion(), resource);
        E2E_CHECK_EQ(exports.DxGetVersion(), TAVRO_VERSION);
    }
    RECT a = {0, 0, 10, 10}, b = {9, 9, 20, 20};
    if (exports.Rect_IsCross)
        E2E_CHECK(exports.Rect_IsCross(&a, &b) != 0);
}
