// Images for the end-to-end tests: frames read back from BMP files, and small BMP and PNG files
// made in memory to load into the library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

// A 32-bit image, rows top first, pixels 0xAARRGGBB.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool empty() const { return pixels.empty(); }
};

// Reads a 24- or 32-bit BMP file; empty on any failure.
Image ReadBmp(const std::string& path);

// A 24-bit BMP file of the image (alpha dropped).
std::vector<uint8_t> EncodeBmp(const Image& image);
// An 8-bit RGBA PNG file of the image (uncompressed deflate blocks).
std::vector<uint8_t> EncodePng(const Image& image);

// The smallest rectangle holding every pixel whose RGB is rgb: left, top, right, bottom
// (exclusive); all -1 when there is none.
struct Box {
    int left = -1, top = -1, right = -1, bottom = -1;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};
Box BoxOf(const Image& image, uint32_t rgb);
int CountOf(const Image& image, uint32_t rgb);

}  // namespace e2e
