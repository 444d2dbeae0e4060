// Image loading and screenshots on the real device, with or without D3DX (scripts/e2e.sh runs
// them both ways): every format the library reads, placed at the top-left of a power-of-two
// texture at one texel per pixel with the rest zero; bad files that leave the slot alone; images
// that survive a device reset (managed pool); screenshots in every format that can be written.
#include <wincodec.h>

#include <cstdlib>
#include <cstring>

#include "frame.h"

namespace {

struct Slots {
    decltype(&DxGCopy) copy = E2E_EXPORT(DxGCopy);
    decltype(&DxGFill) fill = E2E_EXPORT(DxGFill);
    decltype(&DxGMode) mode = E2E_EXPORT(DxGMode);
    decltype(&DxGLoad) load = E2E_EXPORT(DxGLoad);
    decltype(&DxGLoadMem) loadMem = E2E_EXPORT(DxGLoadMem);
    bool ok() const { return copy && fill && mode && load && loadMem; }
};

struct Scene {
    e2e::Frame f;
    Slots s;
    e2e::TestWindow window{1024, 768};
    bool ok = f.ok() && s.ok();
    Scene() {
        if (ok)
            f.init(window.hwnd(), 1024, 768, 0);
    }
    ~Scene() {
        if (ok)
            f.coda();
    }
};

constexpr uint32_t kBackground = 0x0000C8;

// 5 x 3 texels, each different; with alpha, the alphas cycle through 255, 128 and 0.
e2e::Image Pattern(bool alpha) {
    static const uint32_t kAlphas[] = {0xFF, 0x80, 0x00};
    e2e::Image image;
    image.width = 5;
    image.height = 3;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            const uint32_t a = alpha ? kAlphas[(x + y) % 3] : 0xFFu;
            image.pixels.push_back(a << 24 | static_cast<uint32_t>(x * 50 + 5) << 16 |
                                   static_cast<uint32_t>(y * 90 + 10) << 8 |
                                   static_cast<uint32_t>(x * 20 + y * 30 + 7));
        }
    }
    return image;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// A colour block with ends c0, c1 whose texel i takes index pick(i).
template <typename Pick>
void ColourBlock(std::vector<uint8_t>& out, uint32_t c0, uint32_t c1, Pick pick) {
    Put16(out, c0);
    Put16(out, c1);
    uint32_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= static_cast<uint32_t>(pick(i)) << (2 * i);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

constexpr uint32_t kRed565 = 0xF800, kGreen565 = 0x07E0, kBlue565 = 0x001F;

// DXT1, 12 x 4 (three blocks): red and green texels alternating, shifted by one a block.
void Dxt1(std::vector<uint8_t>* file, e2e::Image* image) {
    std::vector<uint8_t> blocks;
    image->width = 12;
    image->height = 4;
    image->pixels.assign(48, 0);
    for (int b = 0; b < 3; ++b) {
        ColourBlock(blocks, kRed565, kGreen565, [&](int i) { return (i + b) % 2; });
        for (int i = 0; i < 16; ++i)
            image->pixels[(i / 4) * 12 + b * 4 + i % 4] = (i + b) % 2 ? 0xFF00FF00u : 0xFFFF0000u;
    }
    *file = e2e::EncodeDdsBlocks("DXT1", 12, 4, blocks);
}

// DXT3, 4 x 4: green, opaque and fully transparent texels alternating by row.
void Dxt3(std::vector<uint8_t>* file, e2e::Image* image) {
    std::vector<uint8_t> blocks;
    image->width = image->height = 4;
    for (int i = 0; i < 16; ++i)
        image->pixels.push_back((i / 4) % 2 ? 0x0000FF00u : 0xFF00FF00u);
    for (int row = 0; row < 4; ++row)
        Put16(blocks, row % 2 ? 0x0000 : 0xFFFF);
    ColourBlock(blocks, kRed565, kGreen565, [](int) { return 1; });
    *file = e2e::EncodeDdsBlocks("DXT3", 4, 4, blocks);
}

// DXT5, 8 x 4: blue texels whose alpha alternates between 255 and 0.
void Dxt5(std::vector<uint8_t>* file, e2e::Image* image) {
    std::vector<uint8_t> blocks;
    image->width = 8;
    image->height = 4;
    image->pixels.assign(32, 0);
    for (int b = 0; b < 2; ++b) {
        blocks.push_back(0xFF);  // a0
        blocks.push_back(0x00);  // a1: eight-value form, index 0 = 255, 1 = 0
        uint64_t bits = 0;
        for (int i = 0; i < 16; ++i)
            bits |= static_cast<uint64_t>(i % 2) << (3 * i);
        for (int i = 0; i < 6; ++i)
            blocks.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        ColourBlock(blocks, kBlue565, kRed565, [](int) { return 0; });
        for (int i = 0; i < 16; ++i)
            image->pixels[(i / 4) * 8 + b * 4 + i % 4] = i % 2 ? 0x000000FFu : 0xFF0000FFu;
    }
    *file = e2e::EncodeDdsBlocks("DXT5", 8, 4, blocks);
}

uint32_t RoundUp(int n) {
    uint32_t p = 1;
    while (p < static_cast<uint32_t>(n))
        p <<= 1;
    return p;
}

struct ImageCase {
    const char* name;
    std::vector<uint8_t> file;
    e2e::Image expected;  // the image's texels as they should be drawn
    bool alpha;           // a texture with alpha: its padding is transparent
    bool fromFile;        // loaded with DxGLoad from a file instead of from memory
    int tolerance;        // per channel, for lossy formats
};

std::vector<ImageCase> ImageCases() {
    const e2e::Image opaque = Pattern(false), translucent = Pattern(true);
    std::vector<ImageCase> cases;
    cases.push_back({"bmp 24-bit", e2e::EncodeBmp(opaque), opaque, false, false, 0});
    cases.push_back({"png RGBA", e2e::EncodePng(translucent), translucent, true, true, 0});
    cases.push_back(
        {"tga 24-bit", e2e::EncodeTga(opaque, 24, false, false), opaque, false, true, 0});
    cases.push_back({"tga 32-bit rle top-down", e2e::EncodeTga(translucent, 32, true, true),
                     translucent, true, false, 0});
    cases.push_back(
        {"tga 24-bit rle", e2e::EncodeTga(opaque, 24, true, false), opaque, false, false, 0});
    cases.push_back(
        {"dds A8R8G8B8", e2e::EncodeDds32(translucent, true), translucent, true, true, 0});
    cases.push_back({"dds X8R8G8B8", e2e::EncodeDds32(opaque, false), opaque, false, false, 0});
    // DXT1 has a transparent entry, and its padding uses it, like the zero texels of A8R8G8B8.
    ImageCase dxt1{"dds DXT1", {}, {}, true, true, 0};
    Dxt1(&dxt1.file, &dxt1.expected);
    cases.push_back(dxt1);
    ImageCase dxt3{"dds DXT3", {}, {}, true, false, 0};
    Dxt3(&dxt3.file, &dxt3.expected);
    cases.push_back(dxt3);
    ImageCase dxt5{"dds DXT5", {}, {}, true, false, 0};
    Dxt5(&dxt5.file, &dxt5.expected);
    cases.push_back(dxt5);
    cases.push_back(
        {"gif", e2e::EncodeWithWic(opaque, GUID_ContainerFormatGif), opaque, false, false, 0});
    cases.push_back(
        {"tiff", e2e::EncodeWithWic(opaque, GUID_ContainerFormatTiff), opaque, false, false, 0});
    // JPEG is lossy: the texels are those the system's own decoder gives.
    ImageCase jpeg{"jpeg", e2e::EncodeWithWic(opaque, GUID_ContainerFormatJpeg), {}, false, false,
                   8};
    const std::string path = e2e::TempPath("reference", "jpg");
    if (e2e::WriteBytes(path, jpeg.file))
        jpeg.expected = e2e::DecodeWithWic(path);
    DeleteFileA(path.c_str());
    cases.push_back(jpeg);
    return cases;
}

// Where case i is drawn: the top-left corner of its cell.
int CellLeft(size_t i) {
    return 16 + static_cast<int>(i % 6) * 32;
}
int CellTop(size_t i) {
    return 16 + static_cast<int>(i / 6) * 16;
}

bool Near(uint32_t pixel, uint32_t rgb, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>(pixel >> shift & 0xFF),
                  b = static_cast<int>(rgb >> shift & 0xFF);
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

uint32_t Blend(uint32_t texel, uint32_t background) {
    const uint32_t a = texel >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t c = texel >> shift & 0xFF, b = background >> shift & 0xFF;
        out |= ((c * a + b * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

// Loads every case into slot = its index, then draws each slot's whole texture 1:1.
void LoadAll(Scene& scene, const std::vector<ImageCase>& cases) {
    for (size_t i = 0; i < cases.size(); ++i) {
        const ImageCase& c = cases[i];
        const int slot = static_cast<int>(i);
        if (c.fromFile) {
            const std::string path = e2e::TempPath("image", "img");
            E2E_CHECK(e2e::WriteBytes(path, c.file));
            E2E_CHECK_EQ(scene.s.load(path.c_str(), slot), 0);
            DeleteFileA(path.c_str());
        } else {
            E2E_CHECK_EQ(scene.s.loadMem(c.file.data(), static_cast<unsigned>(c.file.size()), slot),
                         0);
        }
    }
}

void DrawAll(Scene& scene, const std::vector<ImageCase>& cases) {
    for (size_t i = 0; i < cases.size(); ++i) {
        const int w = static_cast<int>(RoundUp(cases[i].expected.width));
        const int h = static_cast<int>(RoundUp(cases[i].expected.height));
        scene.s.copy(CellLeft(i) + w / 2, CellTop(i) + h / 2, 0.5f, static_cast<int>(i), 0, 0, w,
                     h);
    }
}

// Checks case i's cell: the image texels (blended over the background when `blended`), then
// the texture's zero padding: black, or the background where the texture has alpha.
void CheckCell(const e2e::Image& frame, const ImageCase& c, size_t i, bool blended) {
    if (c.expected.empty() || frame.empty()) {
        E2E_CHECK(false);
        return;
    }
    const int w = static_cast<int>(RoundUp(c.expected.width));
    const int h = static_cast<int>(RoundUp(c.expected.height));
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool inside = x < c.expected.width && y < c.expected.height;
            uint32_t want = 0;
            if (inside) {
                const uint32_t texel = c.expected.At(x, y) | (c.alpha ? 0 : 0xFF000000u);
                want = blended ? Blend(texel, kBackground) : texel & 0xFFFFFF;
            } else {
                want = blended && c.alpha ? kBackground : 0;
            }
            const uint32_t got = frame.At(CellLeft(i) + x, CellTop(i) + y);
            if (!Near(got, want, inside ? c.tolerance + (blended ? 1 : 0) : 0)) {
                if (wrong++ < 4)
                    std::printf("  %s%s: texel (%d, %d) is %06x, want %06x\n", c.name,
                                blended ? " blended" : "", x, y,
                                static_cast<unsigned>(got & 0xFFFFFF), static_cast<unsigned>(want));
            }
        }
    }
    E2E_CHECK_EQ(wrong, 0);
}

// The cell beside the last case's: nothing drawn there.
void CheckOutside(const e2e::Image& frame, size_t count, uint32_t background) {
    E2E_CHECK_EQ(frame.At(CellLeft(count) + 1, CellTop(count) + 1) & 0xFFFFFF, background);
}

}  // namespace

E2E_TEST(EveryImageFormatLandsTexelForTexelAtTheTopLeftOfAPowerOfTwoTexture) {
    Scene scene;
    if (!scene.ok)
        return;
    const std::vector<ImageCase> cases = ImageCases();
    for (const ImageCase& c : cases) {
        if (c.file.empty())
            std::printf("  no fixture for %s\n", c.name);
        E2E_CHECK(!c.file.empty());
    }
    LoadAll(scene, cases);
    // Opaque: the texels as they are, the padding black. A texture of the image's own size
    // would wrap instead and repeat the image there.
    scene.s.mode(0, 0);
    const e2e::Image plain = scene.f.Capture(0, 0, 0, [&] { DrawAll(scene, cases); });
    for (size_t i = 0; i < cases.size(); ++i)
        CheckCell(plain, cases[i], i, false);
    CheckOutside(plain, cases.size(), 0);
    // Blended over blue: the alpha of the images that have it, transparent padding there.
    scene.s.mode(1, 255);
    const e2e::Image blended = scene.f.Capture(0, 0, 0xC8, [&] { DrawAll(scene, cases); });
    scene.s.mode(0, 0);
    for (size_t i = 0; i < cases.size(); ++i)
        CheckCell(blended, cases[i], i, true);
    CheckOutside(blended, cases.size(), kBackground);
}

E2E_TEST(ABadImageLeavesTheSlotAsItWas) {
    Scene scene;
    if (!scene.ok)
        return;
    const e2e::Image opaque = Pattern(false), translucent = Pattern(true);
    auto half = [](std::vector<uint8_t> v) {
        v.resize(v.size() / 2);
        return v;
    };
    std::vector<uint8_t> dxt1;
    e2e::Image dxt1Image;
    Dxt1(&dxt1, &dxt1Image);
    std::vector<uint8_t> runPastTheEnd = e2e::EncodeTga(opaque, 24, true, false);
    runPastTheEnd[18] = 0xFF;  // a run of 128 pixels in a 15-pixel image
    e2e::Image onePixel;
    onePixel.width = onePixel.height = 1;
    onePixel.pixels = {0xFF123456u};
    std::vector<uint8_t> hugeDds = e2e::EncodeDds32(onePixel, true);
    for (size_t at : {size_t{12}, size_t{16}}) {  // height and width: 0x10000
        hugeDds[at] = 0;
        hugeDds[at + 2] = 1;
    }
    std::vector<uint8_t> badDdsHeader = e2e::EncodeDds32(opaque, false);
    badDdsHeader[4] = 100;  // the header's own size
    std::vector<uint8_t> png = e2e::EncodePng(opaque);
    png.resize(33);  // the signature and IHDR
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } bad[] = {
        {"garbage", std::vector<uint8_t>(200, 0x5A)},
        {"png cut in half", half(e2e::EncodePng(translucent))},
        {"png header only", png},
        {"tga cut in half", half(e2e::EncodeTga(opaque, 24, false, false))},
        {"tga rle cut in half", half(e2e::EncodeTga(translucent, 32, true, false))},
        {"tga run past the last pixel", runPastTheEnd},
        {"dds cut in half", half(e2e::EncodeDds32(translucent, true))},
        {"dds DXT1 cut in half", half(dxt1)},
        {"dds header of the wrong size", badDdsHeader},
        // Sizes whose byte counts wrap in 32-bit arithmetic.
        {"dds DXT1 65536 x 65536, one block",
         e2e::EncodeDdsBlocks("DXT1", 65536, 65536, std::vector<uint8_t>(8, 0))},
        {"dds 65536 x 65536, one pixel", hugeDds},
    };
    const std::vector<uint8_t> good = e2e::EncodeBmp(opaque);
    const size_t count = sizeof bad / sizeof bad[0];
    for (size_t i = 0; i < count; ++i) {
        const int slot = static_cast<int>(i);
        scene.s.loadMem(good.data(), static_cast<unsigned>(good.size()), slot);
        // D3DX reads a DDS whatever its header's own size says, and that image is the good one.
        const bool readByD3dx = bad[i].file == badDdsHeader && e2e::D3dxExpected();
        const int loaded =
            scene.s.loadMem(bad[i].file.data(), static_cast<unsigned>(bad[i].file.size()), slot);
        E2E_CHECK_EQ(loaded, readByD3dx ? 0 : TAVRO_E_FAIL);
        if (loaded != (readByD3dx ? 0 : TAVRO_E_FAIL))
            std::printf("  loaded: %s\n", bad[i].name);
    }
    scene.s.mode(0, 0);
    const e2e::Image frame = scene.f.Capture(0, 0, 0, [&] {
        for (size_t i = 0; i < count; ++i)
            scene.s.copy(CellLeft(i) + 4, CellTop(i) + 2, 0.5f, static_cast<int>(i), 0, 0, 8, 4);
    });
    const ImageCase expected{"", {}, opaque, false, false, 0};
    for (size_t i = 0; i < count; ++i) {
        const int before = e2e::CurrentTestFailed() ? 1 : 0;
        CheckCell(frame, expected, i, false);
        if (!before && e2e::CurrentTestFailed())
            std::printf("  slot %zu was changed by: %s\n", i, bad[i].name);
    }
}

E2E_TEST(LoadedImagesSurviveADeviceReset) {
    Scene scene;
    if (!scene.ok)
        return;
    std::vector<ImageCase> cases = ImageCases();
    cases.resize(8);  // through DXT1: each reader and the system decoder
    LoadAll(scene, cases);
    E2E_CHECK_EQ(scene.f.change(1), 0);  // both switches reset the device
    scene.window.Pump();
    E2E_CHECK_EQ(scene.f.change(0), 0);
    scene.window.Pump();
    scene.s.mode(0, 0);
    const e2e::Image frame = scene.f.Capture(0, 0, 0, [&] { DrawAll(scene, cases); });
    for (size_t i = 0; i < cases.size(); ++i)
        CheckCell(frame, cases[i], i, false);
}

E2E_TEST(ScreenshotsInEveryFormatThatCanBeWritten) {
    Scene scene;
    if (!scene.ok)
        return;
    auto draw = [&] {
        scene.s.mode(0, 0);
        scene.s.fill(100, 100, 0.5f, 40, 20, 255, 0, 0, 255);
        scene.s.fill(300, 200, 0.5f, 30, 30, 0, 255, 0, 255);
    };
    const e2e::Image reference = scene.f.Capture(0x10, 0x20, 0x30, draw);
    const struct {
        const char* ext;
        bool withoutD3dx;  // written by the system's imaging component as well
        int tolerance;     // -1: not read back here
    } formats[] = {{"bmp", true, 0},
                   {"png", true, 0},
                   {"jpg", true, 24},
                   {"tga", false, -1},
                   {"dds", false, -1}};
    // Wine's own D3DX has no TGA writer: the request is taken, the save fails later.
    const bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    for (const auto& format : formats) {
        const bool taken = e2e::D3dxExpected() || format.withoutD3dx;
        const bool writable =
            taken && !(e2e::D3dxExpected() && wine && std::strcmp(format.ext, "tga") == 0);
        const std::string path = e2e::TempPath("shot", format.ext);
        E2E_CHECK_EQ(scene.f.save(path.c_str()), taken ? 0 : TAVRO_E_FAIL);
        scene.f.start(0x10, 0x20, 0x30);
        draw();
        scene.f.end();
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if ((attributes != INVALID_FILE_ATTRIBUTES) != writable)
            std::printf("  %s: written %d, want %d\n", format.ext,
                        attributes != INVALID_FILE_ATTRIBUTES, writable);
        E2E_CHECK_EQ(attributes != INVALID_FILE_ATTRIBUTES, writable);
        if (writable && format.tolerance >= 0) {
            const e2e::Image saved = e2e::DecodeWithWic(path);
            E2E_CHECK_EQ(saved.width, reference.width);
            E2E_CHECK_EQ(saved.height, reference.height);
            int wrong = 0;
            for (size_t i = 0; i < saved.pixels.size() && i < reference.pixels.size(); ++i)
                wrong += Near(saved.pixels[i], reference.pixels[i], format.tolerance) ? 0 : 1;
            // JPEG blurs the edges of the fills: the rest must match.
            const int allowed = format.tolerance ? static_cast<int>(saved.pixels.size() / 100) : 0;
            if (wrong > allowed)
                std::printf("  %s: %d pixels differ from the frame\n", format.ext, wrong);
            E2E_CHECK(wrong <= allowed);
            if (format.tolerance == 0)
                e2e::RecordFrame(saved);
        }
        DeleteFileA(path.c_str());
    }
}

// Run as a child process, so that nothing before it has loaded an image: D3DX is not loaded by
// the set-up, and is loaded by the first image when the system has it.
E2E_CHILD(LoadsD3dxOnFirstUse) {
    Scene scene;
    if (!scene.ok)
        return 2;
    if (GetModuleHandleA("d3dx9_43.dll"))
        return 3;
    const std::vector<uint8_t> bmp = e2e::EncodeBmp(Pattern(false));
    scene.s.loadMem(bmp.data(), static_cast<unsigned>(bmp.size()), 0);
    return GetModuleHandleA("d3dx9_43.dll") ? 10 : 11;
}

E2E_TEST(D3dxIsLoadedOnFirstUseAndOnlyWhenTheSystemHasIt) {
    DWORD exitCode = 0;
    e2e::DebugStringsOfChild("LoadsD3dxOnFirstUse", &exitCode);
    E2E_CHECK_EQ(exitCode, e2e::D3dxExpected() ? 10u : 11u);
}
