// Pointer-sized values through the exports: on the 64-bit DLL a caption passed to
// DxControlSendHandle lives above 4 GiB and must still reach the button whole.
#include "frame.h"

namespace {

// Pixels of the button's face (its inside, clear of the bevel) that are not the face's grey.
int InkOnTheFace(const e2e::Image& image) {
    int n = 0;
    for (int y = 104; y < 136; ++y) {
        for (int x = 104; x < 216; ++x)
            n += (image.At(x, y) & 0xFFFFFF) != (image.At(104, 104) & 0xFFFFFF);
    }
    return n;
}

}  // namespace

E2E_TEST(ACaptionAboveFourGigabytesReachesTheButton) {
    e2e::Frame f;
    auto setFont = E2E_EXPORT(DxSetFont);
    auto button = E2E_EXPORT(DxControlCreateButton);
    auto send = E2E_EXPORT(DxControlSendHandle);
    if (!f.ok() || !setFont || !button || !send)
        return;
    // The highest free pages: above 4 GiB in a 64-bit process.
    char* high = static_cast<char*>(
        VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE));
    E2E_CHECK(high != nullptr);
    if (!high)
        return;
    E2E_CHECK(sizeof(void*) == 4 || reinterpret_cast<uintptr_t>(high) > 0xFFFFFFFFu);
    lstrcpyA(high, "OK");
    e2e::TestWindow window(1024, 768);
    E2E_CHECK(f.init(window.hwnd(), 1024, 768, 0) != nullptr);
    setFont("IPAGothic", 16, 0);
    E2E_CHECK(button(7, 100, 100, 120, 40, 1, nullptr) != nullptr);
    const e2e::Image empty = f.Capture(0, 0, 0);
    E2E_CHECK_EQ(send(7, TAVRO_CMD_SET_TEXT, reinterpret_cast<intptr_t>(high)), TAVRO_SEND_OK);
    const e2e::Image captioned = f.Capture(0, 0, 0);
    if (!empty.empty() && !captioned.empty()) {
        E2E_CHECK_EQ(InkOnTheFace(empty), 0);
        E2E_CHECK(InkOnTheFace(captioned) > 20);
    }
    f.coda();
    VirtualFree(high, 0, MEM_RELEASE);
}
