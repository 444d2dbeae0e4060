// The frame exports, looked up once per test, and a frame drawn and read back through the
// screenshot export.
#pragma once

#include <functional>
#include <string>

#include "harness.h"
#include "images.h"
#include "window.h"

namespace e2e {

struct Frame {
    decltype(&DxInit) init = E2E_EXPORT(DxInit);
    decltype(&DxStartDraw) start = E2E_EXPORT(DxStartDraw);
    decltype(&DxEndDraw) end = E2E_EXPORT(DxEndDraw);
    decltype(&DxCoda) coda = E2E_EXPORT(DxCoda);
    decltype(&DxChangeWindow) change = E2E_EXPORT(DxChangeWindow);
    decltype(&DxSaveScreenshot) save = E2E_EXPORT(DxSaveScreenshot);
    bool ok() const { return init && start && end && coda && change && save; }

    // Draws one frame cleared to (r, g, b), with `draw` queueing what it wants, and reads the
    // finished frame back (empty on failure). `record` false keeps it out of the --frames folder
    // (a frame whose content depends on how fast the machine draws).
    Image Capture(int r, int g, int b, const std::function<void()>& draw = {}, bool record = true) {
        const std::string path = TempPath("frame", "bmp");
        if (save(path.c_str()) != 0)
            return {};
        start(r, g, b);
        if (draw)
            draw();
        end();
        Image image = ReadBmp(path);
        DeleteFileA(path.c_str());
        if (record)
            RecordFrame(image);
        return image;
    }
};

inline bool AllPixels(const Image& image, uint32_t rgb) {
    if (image.empty())
        return false;
    for (uint32_t p : image.pixels) {
        if ((p & 0xFFFFFFu) != rgb)
            return false;
    }
    return true;
}

}  // namespace e2e
