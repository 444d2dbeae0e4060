// Sprites on the real device: fills, copies of images loaded from memory, blend modes, depth
// order, rotation and scaling, read back through the screenshot export.
#include <cmath>
#include <cstdlib>

#include "frame.h"

namespace {

// The sprite exports as typed pointers, each with the signature of its declaration. A pointer may
// be null, so ok() has to be true before a test calls through one.
struct Sprites {
    decltype(&DxGFill) fill = E2E_EXPORT(DxGFill);
    decltype(&DxGCopy) copy = E2E_EXPORT(DxGCopy);
    decltype(&DxGRotate) rotate = E2E_EXPORT(DxGRotate);
    decltype(&DxGMode) mode = E2E_EXPORT(DxGMode);
    decltype(&DxGExecute) execute = E2E_EXPORT(DxGExecute);
    decltype(&DxGLoad) load = E2E_EXPORT(DxGLoad);
    decltype(&DxGLoadMem) loadMem = E2E_EXPORT(DxGLoadMem);
    bool ok() const { return fill && copy && rotate && mode && execute && load && loadMem; }
};

// A window of the display's size with a drawing context over it, ended with the scene.
struct Scene {
    // The order of these members matters: they are built as declared, so f and s are filled before
    // ok tests them, and the window exists before the constructor's body hands its handle to init.
    e2e::Frame f;
    Sprites s;
    e2e::TestWindow window;
    bool ok;
    // The logical size is given apart from the window's, so that a test can draw in units larger
    // than a pixel.
    explicit Scene(int width = 1024, int height = 768, int logicalWidth = 1024,
                   int logicalHeight = 768)
        : window(width, height), ok(f.ok() && s.ok()) {
        if (ok)
            f.init(window.hwnd(), logicalWidth, logicalHeight, 0);
    }
    // The body runs before the members are destroyed, so the context ends while its window still
    // exists. The test of ok keeps coda from being called when init was not.
    ~Scene() {
        if (ok)
            f.coda();
    }
};

// Compares blue, green and red in turn, each within the tolerance; the top byte is ignored. A
// tolerance of 0 asks for the exact colour.
bool Near(uint32_t pixel, uint32_t rgb, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>(pixel >> shift & 0xFF),
                  b = static_cast<int>(rgb >> shift & 0xFF);
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

// A 4x4 image whose every texel differs.
e2e::Image Pattern() {
    // Red tells the column and green the row, so a shifted, swapped or mirrored copy shows up.
    // Texel (2, 1), for example, is red 130, green 80, blue 80. The pixels are pushed row by row.
    e2e::Image image;
    image.width = image.height = 4;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.pixels.push_back(0xFF000000u | static_cast<uint32_t>(x * 60 + 10) << 16 |
                                   static_cast<uint32_t>(y * 60 + 20) << 8 |
                                   static_cast<uint32_t>((x + y) * 25 + 5));
    return image;
}

}  // namespace

E2E_TEST(FillCoversExactlyItsPixels) {
    Scene scene;
    if (!scene.ok)
        return;
    auto& f = scene.f;
    auto& s = scene.s;
    const e2e::Image image =
        f.Capture(0, 0, 0, [&] { E2E_CHECK_EQ(s.fill(100, 50, 0.5f, 20, 10, 255, 0, 0, 255), 0); });
    // The position is the quad's centre: 100 - 20 / 2 = 90 and 50 - 10 / 2 = 45. Right and bottom
    // are one past the last pixel, and the count of 20 x 10 = 200 shows that there are no holes.
    const e2e::Box box = e2e::BoxOf(image, 0xFF0000);
    E2E_CHECK_EQ(box.left, 90);
    E2E_CHECK_EQ(box.top, 45);
    E2E_CHECK_EQ(box.right, 110);
    E2E_CHECK_EQ(box.bottom, 55);
    E2E_CHECK_EQ(e2e::CountOf(image, 0xFF0000), 200);
}

E2E_TEST(ImagesFromMemoryAreCopiedTexelForTexel) {
    Scene scene;
    if (!scene.ok)
        return;
    auto& f = scene.f;
    auto& s = scene.s;
    const e2e::Image pattern = Pattern();
    // One pattern in two encodings, in slots 0 and 1, so both decoders must give the same texels.
    const std::vector<uint8_t> bmp = e2e::EncodeBmp(pattern), png = e2e::EncodePng(pattern);
    E2E_CHECK_EQ(s.loadMem(bmp.data(), static_cast<unsigned>(bmp.size()), 0), 0);
    E2E_CHECK_EQ(s.loadMem(png.data(), static_cast<unsigned>(png.size()), 1), 0);
    const e2e::Image image = f.Capture(0, 0, 0, [&] {
        s.copy(102, 102, 0.5f, 0, 0, 0, 4, 4);  // texels land on x, y 100..103
        s.copy(202, 102, 0.5f, 1, 0, 0, 4, 4);
        s.copy(301, 101, 0.5f, 1, 1, 1, 2, 2);  // a part: texels (1..2, 1..2) at 300..301
    });
    if (image.empty()) {
        E2E_CHECK(false);
        return;
    }
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // The mask drops the top byte, so only the colour is compared.
            E2E_CHECK_EQ(image.At(100 + x, 100 + y) & 0xFFFFFF, pattern.At(x, y) & 0xFFFFFF);
            E2E_CHECK_EQ(image.At(200 + x, 100 + y) & 0xFFFFFF, pattern.At(x, y) & 0xFFFFFF);
        }
    }
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            E2E_CHECK_EQ(image.At(300 + x, 100 + y) & 0xFFFFFF,
                         pattern.At(1 + x, 1 + y) & 0xFFFFFF);
    // The pixels just left and right of the first copy are still the black of the clear; no texel
    // of the pattern is black, so a copy one pixel too wide would show.
    E2E_CHECK_EQ(image.At(99, 100) & 0xFFFFFF, 0);
    E2E_CHECK_EQ(image.At(104, 103) & 0xFFFFFF, 0);
    // A block that is no image leaves the slot empty: the copy is a plain white rectangle.
    E2E_CHECK_EQ(s.loadMem("not an image", 12, 2), TAVRO_E_FAIL);
    const e2e::Image plain = f.Capture(0, 0, 0, [&] { s.copy(50, 50, 0.5f, 2, 0, 0, 4, 4); });
    E2E_CHECK_EQ(e2e::CountOf(plain, 0xFFFFFF), 16);
}

E2E_TEST(BlendModesOverAKnownBackground) {
    Scene scene;
    if (!scene.ok)
        return;
    auto& f = scene.f;
    auto& s = scene.s;
    const e2e::Image image = f.Capture(0, 0, 200, [&] {
        s.mode(0, 0);
        s.fill(20, 20, 0.5f, 10, 10, 255, 0, 0, 128);  // opaque: alpha ignored
        s.mode(1, 255);
        s.fill(60, 20, 0.5f, 10, 10, 255, 0, 0, 128);  // half red over blue
        s.mode(2, 255);
        s.fill(100, 20, 0.5f, 10, 10, 255, 0, 0, 128);  // half red added to blue
        s.mode(0, 0);
    });
    if (image.empty()) {
        E2E_CHECK(false);
        return;
    }
    // The clear is blue 200 (0xC8). Alpha 128 gives red 0x80; blending keeps 200 x 127 / 255,
    // about 100 (0x64), of the blue, while adding keeps all of it. The blended results may be 2
    // off for rounding; the opaque fill and the bare background must be exact.
    E2E_CHECK(Near(image.At(20, 20), 0xFF0000, 0));
    E2E_CHECK(Near(image.At(60, 20), 0x800064, 2));
    E2E_CHECK(Near(image.At(100, 20), 0x8000C8, 2));
    E2E_CHECK(Near(image.At(200, 20), 0x0000C8, 0));
}

E2E_TEST(OpaqueQuadInFrontHidesABlendedOneBehindInEitherCallOrder) {
    Scene scene;
    if (!scene.ok)
        return;
    auto& f = scene.f;
    auto& s = scene.s;
    // The smaller depth is in front: the 20 x 20 red quad at 0.2 lies inside the 40 x 40 green one
    // at 0.8. Green blended over it would change the red, so 400 pure red pixels mean that it
    // stayed on top.
    for (int order = 0; order < 2; ++order) {
        const e2e::Image image = f.Capture(0, 0, 0, [&] {
            auto blended = [&] {
                s.mode(1, 255);
                s.fill(50, 50, 0.8f, 40, 40, 0, 255, 0, 200);
            };
            auto opaque = [&] {
                s.mode(0, 0);
                s.fill(50, 50, 0.2f, 20, 20, 255, 0, 0, 255);
            };
            if (order == 0) {
                blended();
                opaque();
            } else {
                opaque();
                blended();
            }
            s.mode(0, 0);
        });
        E2E_CHECK_EQ(e2e::CountOf(image, 0xFF0000), 400);
    }
}

E2E_TEST(RotateByAQuarterTurnSwapsTheSides) {
    Scene scene;
    if (!scene.ok)
        return;
    auto& f = scene.f;
    auto& s = scene.s;
    const e2e::Image image = f.Capture(0, 0, 0, [&] {
        s.mode(0, 0);
        // The angle is a quarter turn in radians and no image is used (-1), which gives a plain
        // white quad. Only the size and the area are checked, so the test does not depend on the
        // direction of the turn.
        s.rotate(100, 50, 0.5f, 20, 10, 1.5707963f, -1, 0, 0, 1, 1);
    });
    const e2e::Box box = e2e::BoxOf(image, 0xFFFFFF);
    E2E_CHECK_EQ(box.width(), 10);
    E2E_CHECK_EQ(box.height(), 20);
    E2E_CHECK_EQ(e2e::CountOf(image, 0xFFFFFF), 200);
}

E2E_TEST_ON(ScaledLogicalSizeCoversTwiceThePixels, "640x480") {
    Scene scene(640, 480, 320, 240);
    if (!scene.ok)
        return;
    auto& f = scene.f;
    auto& s = scene.s;
    const e2e::Image image =
        f.Capture(0, 0, 0, [&] { s.fill(100, 50, 0.5f, 20, 10, 255, 0, 0, 255); });
    // The capture is in display pixels, not logical ones, so the numbers below are doubled: left
    // is (90 - 0.5) x 2 = 179, top is (45 - 0.5) x 2 = 89, and 20 x 10 becomes 40 x 20.
    E2E_CHECK_EQ(image.width, 640);
    const e2e::Box box = e2e::BoxOf(image, 0xFF0000);
    // The half-pixel shift is applied before scaling, so it moves the quad by a whole pixel here.
    E2E_CHECK_EQ(box.left, 179);
    E2E_CHECK_EQ(box.top, 89);
    E2E_CHECK_EQ(box.width(), 40);
    E2E_CHECK_EQ(box.height(), 20);
}

E2E_TEST(ExecuteDrawsAtOnceAndLoadFromAFile) {
    Scene scene;
    if (!scene.ok)
        return;
    auto& f = scene.f;
    auto& s = scene.s;
    const std::string path = e2e::TempPath("image", "bmp");
    const std::vector<uint8_t> bmp = e2e::EncodeBmp(Pattern());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        std::fwrite(bmp.data(), 1, bmp.size(), file);
        std::fclose(file);
    }
    E2E_CHECK_EQ(s.load(path.c_str(), -1), 0);
    // The file is gone before anything is drawn, so the copy below has to work from what the load
    // kept.
    DeleteFileA(path.c_str());
    const e2e::Image image = f.Capture(0, 0, 0, [&] {
        // Slot 0 is where the load with -1 is expected to have put the image in this fresh
        // context. The copy covers 10 to 13 both ways, so pixel (10, 10) must show texel (0, 0),
        // which is 0x0A1405.
        s.copy(12, 12, 0.5f, 0, 0, 0, 4, 4);
        E2E_CHECK_EQ(s.execute(), 0);
        // Drawn already: a later quad at the same place cannot hide it by depth order.
        s.fill(12, 12, 0.9f, 4, 4, 0, 255, 0, 255);
    });
    if (!image.empty())
        E2E_CHECK_EQ(image.At(10, 10) & 0xFFFFFF, Pattern().At(0, 0) & 0xFFFFFF);
}
