/*
 * Builds and draws one fixed picture through the exports: two images, three controls, filled areas
 * and text. SetUp has to succeed first, as it loads the images and makes the controls that the
 * other methods address by number. Draw then wraps Queue between start and end for one frame. The
 * image and control steps can also be repeated on their own, without a new init.
 */
#include "scene.h"

#include <vector>

#include "images.h"
#include "window.h"

namespace e2e {

const char kSceneLine[] = "Tavro \x83\x65\x83\x4c\x83\x58\x83\x67 2D";

namespace {

const char kFace[] = "IPAGothic";
constexpr int kFontHeight = 16;
// Also the source size in Queue, where it makes a copy take the whole image.
constexpr int kImageSize = 64;
const char kItems[] = "Red\r\nGreen\r\nBlue\r\n\x90\xc2";

// A 64 x 64 image of four coloured quarters with a half-transparent stripe.
Image SpriteImage(uint32_t tint) {
    Image image;
    image.width = image.height = kImageSize;
    image.pixels.resize(static_cast<size_t>(kImageSize) * kImageSize);
    for (int y = 0; y < kImageSize; ++y) {
        for (int x = 0; x < kImageSize; ++x) {
            // The quarters differ in colour, so a flipped or turned image shows; (40, 10) is right
            // and top, 0xFF2060E0.
            const bool right = x >= kImageSize / 2, bottom = y >= kImageSize / 2;
            uint32_t p =
                right ? (bottom ? 0xFFFFFFFFu : 0xFF2060E0u) : (bottom ? 0xFFE0C020u : 0xFFE02020u);
            // The diagonal replaces the quarter's colour; tint must leave the top byte clear, or
            // it would change the alpha of 0x80.
            if (x == y)
                p = 0x80000000u | tint;
            image.pixels[static_cast<size_t>(y) * kImageSize + x] = p;
        }
    }
    return image;
}

}  // namespace

bool Scene::SetUp(HWND window) {
    if (!init(window, kWidth, kHeight, 0))
        return false;
    setFont(kFace, kFontHeight, 0);
    if (!ReloadImage())
        return false;
    const std::string path = TempPath("scene", "bmp");
    const bool written = WriteBytes(path, EncodeBmp(SpriteImage(0x00FF00u)));
    const bool loaded = written && load(path.c_str(), 1) == 0;
    // Deleted whether or not the load worked, so no temporary file stays behind.
    DeleteFileA(path.c_str());
    return loaded && MakeControls();
}

bool Scene::ReloadImage() {
    const std::vector<uint8_t> png = EncodePng(SpriteImage(0x00FFFFu));
    return loadMem(png.data(), static_cast<unsigned>(png.size()), 0) == 0;
}

bool Scene::MakeControls() {
    // The rectangles hold edges while the exports take a width and height; the chain stops at the
    // first control that fails.
    const bool made = button(kButtonId, kButton.left, kButton.top, kButton.right - kButton.left,
                             kButton.bottom - kButton.top, 1, "OK") != nullptr &&
                      combo(kComboId, kCombo.left, kCombo.top, kCombo.right - kCombo.left,
                            kCombo.bottom - kCombo.top, 1, kItems) != nullptr &&
                      edit(kEditId, kEdit.left, kEdit.top, kEdit.right - kEdit.left,
                           kEdit.bottom - kEdit.top, 1) != nullptr;
    return made && send(kEditId, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>("Player 1")) == 0 &&
           send(kComboId, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>("Green")) == 0;
}

void Scene::DestroyControls() {
    for (int id : {kButtonId, kComboId, kEditId})
        send(id, TAVRO_CMD_DESTROY, 0);
}

void Scene::ClickComboArrow(HWND window) {
    const LPARAM at = MAKELPARAM(kCombo.right - 12, (kCombo.top + kCombo.bottom) / 2);
    // SendMessage returns once the window has handled the message, so the whole click is done when
    // this method returns.
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(window, WM_LBUTTONUP, 0, at);
}

int Scene::Queue(const char* line) {
    // The mode carries over between calls and Queue ends in (1, 200), so it is set again here to
    // start each frame alike.
    int r = mode(1, 255);
    r |= fill((kBand.left + kBand.right) / 2, (kBand.top + kBand.bottom) / 2, 0.9f,
              kBand.right - kBand.left, kBand.bottom - kBand.top, 0, 0x80, 0, 255);
    r |= fill(700, 400, 0.7f, 200, 120, 200, 60, 200, 128);
    r |= mode(0, 255);
    r |= copy(100, 300, 0.5f, 0, 0, 0, kImageSize, kImageSize);
    r |= copy(200, 300, 0.5f, 1, 0, 0, kImageSize, kImageSize);
    r |= rotate(320, 300, 0.5f, 96, 48, 0.4f, 0, 0, 0, kImageSize, kImageSize);
    r |= mode(1, 200);
    r |= copy(420, 300, 0.4f, 1, 16, 16, 32, 32);
    r |= plain(kSceneLine, 100, 420, 0.3f, 255, 255, 255, 255);
    r |= center(kSceneLine, 512, 480, 0.3f, 255, 200, 0, 255);
    r |= rotateMes(kSceneLine, 512, 560, 0.3f, 24, 0.3f, 0, 255, 128, 255);
    // An empty line adds no text; a null one is not allowed, as it is read here.
    if (*line)
        r |= plain(line, 100, 620, 0.3f, 255, 255, 255, 255);
    return r;
}

int Scene::Draw(const char* line) {
    // The results are ORed, so 0 means that every call returned 0, and end still runs after an
    // earlier failure.
    int r = start(0x14, 0x1E, 0x3C);
    r |= Queue(line);
    r |= end();
    return r;
}

}  // namespace e2e
