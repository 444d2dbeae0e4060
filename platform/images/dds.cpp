/*
 * Reads a DDS file held in memory, checking sizes against the bytes at hand before it copies.
 * DecodeDds validates the header, then takes one of two paths: block-compressed data is split into
 * its mip levels and kept as stored, while pixels described by masks go through DecodeUncompressed
 * and Channel into 32-bit ARGB. The result is built in locals and moved out at the end, so a
 * refusal leaves the caller's object alone. DdsShorterThanDeclared works from the first bytes and
 * the file's size, without the pixel data.
 */
#include "platform/images/dds.h"

#include <utility>

namespace tavro::images {

namespace {

constexpr size_t kMagicBytes = 4;
constexpr size_t kHeaderBytes = 124;  // kDdsHeaderBytes less the magic
constexpr uint32_t kPixelFormatBytes = 32;
constexpr uint32_t kFlagMipMapCount = 0x20000;  // DDSD_MIPMAPCOUNT
constexpr uint32_t kPfAlphaPixels = 0x1;        // DDPF_ALPHAPIXELS
constexpr uint32_t kPfAlpha = 0x2;              // DDPF_ALPHA
constexpr uint32_t kPfFourCc = 0x4;             // DDPF_FOURCC
constexpr uint32_t kPfRgb = 0x40;               // DDPF_RGB
constexpr uint32_t kPfLuminance = 0x20000;      // DDPF_LUMINANCE
constexpr uint32_t kCaps2CubeMap = 0x200;       // DDSCAPS2_CUBEMAP
constexpr uint32_t kCaps2Volume = 0x200000;     // DDSCAPS2_VOLUME
constexpr uint32_t kMaxLevels = 17;             // 65536 x 65536 down to 1 x 1

// Built byte by byte, lowest first, so neither the pointer's alignment nor the host's byte order
// matters.
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// One channel of a pixel, by its mask, scaled to 0..255; `missing` when the mask is empty.
uint32_t Channel(uint32_t pixel, uint32_t mask, uint32_t missing) {
    if (mask == 0)
        return missing;
    uint32_t shift = 0;
    while (!(mask >> shift & 1u))
        ++shift;
    // Rounds to the nearest step: 16 in a 5-bit channel gives (16 * 255 + 15) / 31 = 132. A wide
    // mask times 255 would overflow 32 bits, hence the 64-bit type.
    const uint64_t max = mask >> shift;
    const uint64_t value = (pixel & mask) >> shift;
    return static_cast<uint32_t>((value * 255 + max / 2) / max);
}

bool DecodeUncompressed(const uint8_t* pf, const uint8_t* p, size_t available, uint32_t width,
                        uint32_t height, Bitmap* out) {
    const uint32_t flags = U32(pf + 4);
    const uint32_t bits = U32(pf + 12);
    const uint32_t rMask = U32(pf + 16), gMask = U32(pf + 20), bMask = U32(pf + 24);
    const uint32_t aMask = U32(pf + 28);
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    const bool luminance = (flags & kPfLuminance) != 0;
    // Alpha alone counts only when neither colour flag is set; such pixels come out black.
    const bool alphaOnly = (flags & kPfAlpha) != 0 && !(flags & (kPfRgb | kPfLuminance));
    if (!(flags & kPfRgb) && !luminance && !alphaOnly)
        return false;
    const bool alpha = (flags & (kPfAlphaPixels | kPfAlpha)) != 0 && aMask != 0;
    const size_t bytes = bits / 8;
    // In 64-bit arithmetic: 65,536 x 65,536 wraps to 0 in a 32-bit size_t.
    if (available / bytes < static_cast<uint64_t>(width) * height)
        return false;
    // The check above bounds this product by the bytes present, so the cast loses nothing.
    const size_t count = static_cast<size_t>(width) * height;
    Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.alpha = alpha;
    bitmap.pixels.resize(count);
    for (size_t i = 0; i < count; ++i, p += bytes) {
        uint32_t pixel = 0;
        // Lowest byte first, as the masks expect: 0x11, 0x22, 0x33 becomes 0x332211. Pixels follow
        // each other with no padding between rows.
        for (size_t k = 0; k < bytes; ++k)
            pixel |= static_cast<uint32_t>(p[k]) << (8 * k);
        const uint32_t a = alpha ? Channel(pixel, aMask, 0xFF) : 0xFFu;
        uint32_t r, g, b;
        if (alphaOnly) {
            r = g = b = 0;
        } else if (luminance) {
            // The grey level is taken through the red mask; the green and blue masks are not
            // consulted.
            r = g = b = Channel(pixel, rMask, 0);
        } else {
            r = Channel(pixel, rMask, 0);
            g = Channel(pixel, gMask, 0);
            b = Channel(pixel, bMask, 0);
        }
        bitmap.pixels[i] = a << 24 | r << 16 | g << 8 | b;
    }
    *out = std::move(bitmap);
    return true;
}

}  // namespace

bool DecodeDds(const uint8_t* data, size_t size, DdsImage* out) {
    if (!data || size < kMagicBytes + kHeaderBytes || U32(data) != FourCc('D', 'D', 'S', ' '))
        return false;
    const uint8_t* h = data + kMagicBytes;
    const uint8_t* pf = h + 72;
    if (U32(h) != kHeaderBytes || U32(pf) != kPixelFormatBytes)
        return false;
    const uint32_t flags = U32(h + 4);
    const uint32_t height = U32(h + 8);
    const uint32_t width = U32(h + 12);
    const uint32_t caps2 = U32(h + 108);
    if (width == 0 || height == 0 || width > 65536 || height > 65536 ||
        (caps2 & (kCaps2CubeMap | kCaps2Volume)))
        return false;
    uint32_t levelCount = (flags & kFlagMipMapCount) ? U32(h + 24) : 1;
    if (levelCount == 0)
        levelCount = 1;
    if (levelCount > kMaxLevels)
        return false;
    const uint8_t* p = data + kMagicBytes + kHeaderBytes;
    size_t available = size - kMagicBytes - kHeaderBytes;

    DdsImage image;
    image.width = width;
    image.height = height;
    const uint32_t pfFlags = U32(pf + 4);
    // On this path format stays 0 and levels stays empty, which is how a caller tells an
    // uncompressed image.
    if (!(pfFlags & kPfFourCc)) {
        if (!DecodeUncompressed(pf, p, available, width, height, &image.bitmap))
            return false;
        *out = std::move(image);
        return true;
    }
    image.format = U32(pf + 8);
    const uint32_t blockBytes = BlockBytes(image.format);
    if (blockBytes == 0)
        return false;
    // Each side halves but stops at 1, and a partial block counts as a whole one: a 10 x 6 DXT1
    // image takes 3 * 2 * 8 = 48 bytes, its 5 x 3 level 2 * 1 * 8 = 16. p and available move
    // together, so each check sees what is left.
    for (uint32_t level = 0; level < levelCount; ++level) {
        const uint32_t w = width >> level ? width >> level : 1;
        const uint32_t hh = height >> level ? height >> level : 1;
        const uint64_t bytes = static_cast<uint64_t>((w + 3) / 4) * ((hh + 3) / 4) * blockBytes;
        if (bytes > available)
            return false;
        const size_t n = static_cast<size_t>(bytes);
        image.levels.emplace_back(p, p + n);
        p += n;
        available -= n;
        if (w == 1 && hh == 1)
            break;  // a count past the 1 x 1 level names levels that cannot exist
    }
    *out = std::move(image);
    return true;
}

bool DdsShorterThanDeclared(const uint8_t* data, size_t headerBytes, uint64_t fileSize) {
    if (!data || headerBytes < kDdsHeaderBytes || U32(data) != FourCc('D', 'D', 'S', ' '))
        return false;
    const uint8_t* h = data + kMagicBytes;
    const uint8_t* pf = h + 72;
    const uint64_t height = U32(h + 8), width = U32(h + 12);
    const uint32_t pfFlags = U32(pf + 4);
    // Stays 0 when no known pixel flag is set; then only the header's own length is compared.
    uint64_t level = 0;
    if (pfFlags & kPfFourCc) {
        const uint32_t blockBytes = BlockBytes(U32(pf + 8));
        if (blockBytes == 0)
            return false;
        // A 65,536 x 65,536 DXT1 header asks for 16,384 * 16,384 * 8 = 2,147,483,648 bytes here.
        level = ((width + 3) / 4) * ((height + 3) / 4) * blockBytes;
    } else if (pfFlags & (kPfRgb | kPfLuminance | kPfAlpha)) {
        level = width * height * (U32(pf + 12) / 8);
    }
    return kDdsHeaderBytes + level > fileSize;
}

}  // namespace tavro::images
