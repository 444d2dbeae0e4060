// Images for the end-to-end tests: frames read back from BMP files, and small image files of
// every format the library reads, made in memory (BMP, PNG, TGA and DDS by hand; JPEG, GIF and
// TIFF by the system's imaging component) to load into it.
#pragma once

#include <windows.h>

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

// A TGA file: 24-bit (alpha dropped) or 32-bit with 8 alpha bits, bottom row first unless
// topDown, run-length encoded when rle.
std::vector<uint8_t> EncodeTga(const Image& image, int bits, bool rle, bool topDown);
// A DDS file of 32-bit pixels: A8R8G8B8, or X8R8G8B8 without alpha.
std::vector<uint8_t> EncodeDds32(const Image& image, bool alpha);
// A DDS file of one level of DXT blocks; fourCc is "DXT1" .. "DXT5".
std::vector<uint8_t> EncodeDdsBlocks(const char* fourCc, uint32_t width, uint32_t height,
                                     const std::vector<uint8_t>& blocks);
// A file of the image encoded by the system's imaging component in the container (e.g.
// GUID_ContainerFormatJpeg); GIF gets a palette of the image's colours. Empty on failure.
std::vector<uint8_t> EncodeWithWic(const Image& image, const GUID& container);
// An image file decoded by the system's imaging component; empty on failure.
Image DecodeWithWic(const std::string& path);

// Writes the bytes to a file; false on failure.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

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
