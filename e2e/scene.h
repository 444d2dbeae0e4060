// A busy frame for the device-loss and soak tests: fills, sprites from an image loaded from
// memory and one loaded from a file, text in its three forms, a button, a static combo box and
// an edit box with text, over a 1024 x 768 logical space.
#pragma once

#include <windows.h>

#include <string>

#include "frame.h"
#include "harness.h"

namespace e2e {

struct Scene : Frame {
    decltype(&DxGFill) fill = E2E_EXPORT(DxGFill);
    decltype(&DxGCopy) copy = E2E_EXPORT(DxGCopy);
    decltype(&DxGRotate) rotate = E2E_EXPORT(DxGRotate);
    decltype(&DxGMode) mode = E2E_EXPORT(DxGMode);
    decltype(&DxGLoad) load = E2E_EXPORT(DxGLoad);
    decltype(&DxGLoadMem) loadMem = E2E_EXPORT(DxGLoadMem);
    decltype(&DxSetFont) setFont = E2E_EXPORT(DxSetFont);
    decltype(&DxPlainMes) plain = E2E_EXPORT(DxPlainMes);
    decltype(&DxCenterMes) center = E2E_EXPORT(DxCenterMes);
    decltype(&DxRotateMes) rotateMes = E2E_EXPORT(DxRotateMes);
    decltype(&DxControlCreateButton) button = E2E_EXPORT(DxControlCreateButton);
    decltype(&DxControlCreateEdit) edit = E2E_EXPORT(DxControlCreateEdit);
    decltype(&DxControlCreateStaticCombox) combo = E2E_EXPORT(DxControlCreateStaticCombox);
    decltype(&DxControlSendHandle) send = E2E_EXPORT(DxControlSendHandle);
    decltype(&DxControlSetActiveID) setActive = E2E_EXPORT(DxControlSetActiveID);
    decltype(&DxControlGetActiveID) activeId = E2E_EXPORT(DxControlGetActiveID);
    bool ok() const {
        return Frame::ok() && fill && copy && rotate && mode && load && loadMem && setFont &&
               plain && center && rotateMes && button && edit && combo && send && setActive &&
               activeId;
    }

    static constexpr int kWidth = 1024, kHeight = 768;
    static constexpr int kButtonId = 1, kComboId = 2, kEditId = 3;
    // The controls' places, logical pixels (= client pixels: the window's client area is the
    // logical size).
    static constexpr RECT kButton{40, 40, 160, 72};
    static constexpr RECT kCombo{300, 40, 500, 64};  // the arrow button is its last 24 pixels
    static constexpr RECT kEdit{600, 40, 800, 64};
    // Where the edit box's caret may be drawn: its text area.
    static constexpr RECT kEditText{604, 44, 796, 60};
    // The textures the scene holds: its two images and one glyph page for all its text.
    static constexpr int kTextures = 3;
    // The background and the fill band, for probes.
    static constexpr uint32_t kBackground = 0x141E3C;
    static constexpr POINT kBareSpot{1000, 300};  // nothing is drawn there
    static constexpr RECT kBand{12, 680, 1012, 720};
    static constexpr uint32_t kBandColour = 0x008000;

    // Sets up the context over the window, the font, the two images (slots 0 and 1) and the
    // controls; false when any step failed.
    bool SetUp(HWND window);
    // Loads the image from memory into slot 0 again (the old texture is replaced).
    bool ReloadImage();
    bool MakeControls();
    void DestroyControls();
    // A click on the combo's arrow button: opens (or closes) its list.
    void ClickComboArrow(HWND window);
    // Queues the frame's quads (with `line` as one more line of text); nonzero when an export
    // failed.
    int Queue(const char* line);
    // StartDraw, Queue and EndDraw; the three results or-ed, nonzero when one failed.
    int Draw(const char* line = "");
};

// The text the scene draws: "Tavro テキスト 2D" in code page 932.
extern const char kSceneLine[];

}  // namespace e2e
