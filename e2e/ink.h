// The lit pixels of a frame or a GDI bitmap: the box round them, compared with some slack.
#pragma once

#include <windows.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness.h"
#include "images.h"

namespace e2e::ink {

// Starts inside out, so the first lit pixel sets all four edges and an untouched box reads as
// empty. Ask empty() before width() or height(), which have no meaning on an empty box.
struct Box {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // inclusive
    bool empty() const { return left > right; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// The box of the pixels whose green exceeds the threshold, within columns [x0, x1).
template <typename Pixel>
Box Ink(int width, int height, Pixel pixel, int x0 = 0, int x1 = INT_MAX) {
    Box b;
    for (int y = 0; y < height; ++y) {
        // Clamps x0 and x1 to the image, so the defaults cover the full width and pixel is called
        // for columns inside it.
        for (int x = x0 < 0 ? 0 : x0; x < width && x < x1; ++x) {
            // Bits 8 to 15 are green both in an e2e::Image and in a 32-bit GDI bitmap. The
            // threshold leaves out faint antialiased edges.
            if (((pixel(x, y) >> 8) & 0xFF) > 0x60) {
                b.left = x < b.left ? x : b.left;
                b.right = x > b.right ? x : b.right;
                b.top = y < b.top ? y : b.top;
                b.bottom = y > b.bottom ? y : b.bottom;
            }
        }
    }
    return b;
}
inline Box Ink(const e2e::Image& image, int x0 = 0, int x1 = INT_MAX) {
    return Ink(
        image.width, image.height, [&](int x, int y) { return image.At(x, y); }, x0, x1);
}

// Compares each edge on its own. Two empty boxes are near; an empty and a filled one already
// differ hugely in left, which ends the test.
inline bool Near(const Box& a, const Box& b, int slack) {
    return std::abs(a.left - b.left) <= slack && std::abs(a.right - b.right) <= slack &&
           std::abs(a.top - b.top) <= slack && std::abs(a.bottom - b.bottom) <= slack;
}

inline std::string Describe(const Box& b) {
    return "(" + std::to_string(b.left) + "," + std::to_string(b.top) + ")-(" +
           std::to_string(b.right) + "," + std::to_string(b.bottom) + ")";
}

// A memory bitmap of w x h, black, in which GDI writes white with `font` selected; Pixels reads
// it back, top row first. The font stays the caller's.
class GdiCanvas {
  public:
    // The screen DC serves as the model for the memory DC and is given back at once. The previous
    // bitmap and font are kept for the destructor.
    GdiCanvas(int w, int h, HFONT font) : width_(w), height_(h) {
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;  // top row first
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
        oldBitmap_ = SelectObject(dc_, bitmap_);
        oldFont_ = SelectObject(dc_, font);
        RECT all{0, 0, w, h};
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SetBkMode(dc_, TRANSPARENT);
        SetTextColor(dc_, RGB(255, 255, 255));
    }
    ~GdiCanvas() {
        // Puts the old objects back first: a bitmap cannot be deleted while selected in a DC, and
        // the caller's font must be free again for its owner to delete.
        SelectObject(dc_, oldFont_);
        SelectObject(dc_, oldBitmap_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

    HDC dc() const { return dc_; }
    std::vector<uint32_t> Pixels() const {
        // GDI may batch drawing calls, so they must be finished before the memory is read
        // directly.
        GdiFlush();
        const auto* px = static_cast<const uint32_t*>(bits_);
        // 32-bit rows need no padding, so the bitmap is width * height values in one block.
        return std::vector<uint32_t>(px, px + static_cast<size_t>(width_) * height_);
    }

  private:
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    // The bitmap's own memory, valid until bitmap_ is deleted.
    void* bits_ = nullptr;
    HGDIOBJ oldBitmap_, oldFont_;
};

// The arguments are evaluated again when the check fails, so they must have no side effects. The
// do-while makes it one statement, usable under an if without braces.
#define E2E_CHECK_BOX(actual, expected, slack)                              \
    do {                                                                    \
        if (::e2e::ink::Near(actual, expected, slack)) {                    \
            ::e2e::Pass();                                                  \
        } else {                                                            \
            ::e2e::Fail(__FILE__, __LINE__,                                 \
                        "ink " + ::e2e::ink::Describe(actual) + ", want " + \
                            ::e2e::ink::Describe(expected));                \
        }                                                                   \
    } while (0)

}  // namespace e2e::ink
