/*
 * Turns the bytes of a TGA file into a top-down, left-to-right bitmap of 0xAARRGGBB pixels. The
 * header is checked first, then the pixels are unpacked in file order into one stream, and a last
 * pass puts rows and columns the right way round. Every length is compared with the bytes left
 * before it is used, and the result is moved to the caller only at the end.
 */
#include "platform/images/tga.h"

#include <utility>

namespace tavro::images {

namespace {

constexpr size_t kHeaderBytes = 18;
constexpr uint8_t kUncompressedTrueColour = 2;
constexpr uint8_t kRunLengthTrueColour = 10;
constexpr uint8_t kRightToLeft = 0x10;
constexpr uint8_t kTopToBottom = 0x20;
constexpr uint8_t kAlphaBitsMask = 0x0F;

// Header numbers are stored low byte first: 0x2C, 0x01 is 300.
uint32_t U16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] | p[1] << 8);
}

}  // namespace

bool DecodeTga(const uint8_t* data, size_t size, Bitmap* out) {
    if (!data || size < kHeaderBytes)
        return false;
    const uint8_t idLength = data[0];
    const uint8_t colourMapType = data[1];
    const uint8_t imageType = data[2];
    const uint32_t mapLength = U16(data + 5);
    const uint32_t mapEntryBits = data[7];
    const uint32_t width = U16(data + 12);
    const uint32_t height = U16(data + 14);
    const uint32_t depth = data[16];
    const uint8_t descriptor = data[17];
    if (colourMapType > 1 ||
        (imageType != kUncompressedTrueColour && imageType != kRunLengthTrueColour))
        return false;
    if ((depth != 24 && depth != 32) || width == 0 || height == 0)
        return false;
    // A colour map ahead of true-colour pixels is allowed and unused.
    const size_t skip =
        kHeaderBytes + idLength + (colourMapType ? mapLength * ((mapEntryBits + 7) / 8) : 0);
    if (skip > size)
        return false;
    const size_t bytesPerPixel = depth / 8;
    // Tested on the 64-bit product, before it is narrowed to size_t below.
    if (!Addressable(static_cast<uint64_t>(width) * height, 4))
        return false;
    const size_t pixelCount = static_cast<size_t>(width) * height;
    const uint8_t* p = data + skip;
    const uint8_t* const end = data + size;
    // 32-bit pixels carry alpha only when the descriptor says they have 8 attribute bits.
    const bool alpha = depth == 32 && (descriptor & kAlphaBitsMask) == 8;
    // Pixels are stored blue, green, red and then alpha. px[3] is read only when alpha is set; a
    // 24-bit pixel has no fourth byte, and the last one may end the buffer.
    auto read = [&](const uint8_t* px) {
        const uint32_t a = alpha ? px[3] : 0xFFu;
        return a << 24 | uint32_t{px[2]} << 16 | uint32_t{px[1]} << 8 | px[0];
    };

    std::vector<uint32_t> stream;
    if (imageType == kUncompressedTrueColour) {
        // Dividing the bytes left avoids a product that could overflow. A 300 x 200 image at 24
        // bits needs 60,000 pixels, or 180,000 bytes.
        if (static_cast<size_t>(end - p) / bytesPerPixel < pixelCount)
            return false;
        stream.resize(pixelCount);
        for (size_t i = 0; i < pixelCount; ++i, p += bytesPerPixel)
            stream[i] = read(p);
    } else {
        // A packet of 1 + bytesPerPixel bytes gives at most 128 pixels: a longer image cannot
        // be in the data, so nothing is allocated for it.
        if (static_cast<size_t>(end - p) / (1 + bytesPerPixel) < (pixelCount + 127) / 128)
            return false;
        // The check above is only a lower bound: 20,000 pixels at 24 bits pass with 157 packets of
        // 4 bytes, 628 in all. The loop therefore still tests each packet against the data left.
        stream.resize(pixelCount);
        size_t at = 0;
        while (at < pixelCount) {
            if (p == end)
                return false;
            // The high bit marks a run and the low seven bits hold the count less one: 0x83
            // repeats one pixel 4 times, 0x03 is followed by 4 separate pixels.
            const uint8_t packet = *p++;
            const size_t n = (packet & 0x7Fu) + 1u;
            // Keeps at from passing pixelCount, which the writes below rely on. Packets may cross
            // from one row into the next, since only the total is counted.
            if (n > pixelCount - at)
                return false;  // a packet past the last pixel: corrupt
            if (packet & 0x80u) {
                if (static_cast<size_t>(end - p) < bytesPerPixel)
                    return false;
                const uint32_t value = read(p);
                p += bytesPerPixel;
                for (size_t i = 0; i < n; ++i)
                    stream[at++] = value;
            } else {
                if (static_cast<size_t>(end - p) / bytesPerPixel < n)
                    return false;
                for (size_t i = 0; i < n; ++i, p += bytesPerPixel)
                    stream[at++] = read(p);
            }
        }
    }

    Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.alpha = alpha;
    bitmap.pixels.resize(pixelCount);
    const bool topDown = (descriptor & kTopToBottom) != 0;
    const bool rightToLeft = (descriptor & kRightToLeft) != 0;
    // Without the top-to-bottom bit the file starts with the lowest row, so in an image 3 rows
    // high output row 0 comes from stream row 2.
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t row = topDown ? y : height - 1 - y;
        const uint32_t* src = stream.data() + static_cast<size_t>(row) * width;
        uint32_t* dst = bitmap.pixels.data() + static_cast<size_t>(y) * width;
        for (uint32_t x = 0; x < width; ++x)
            dst[x] = src[rightToLeft ? width - 1 - x : x];
    }
    *out = std::move(bitmap);
    return true;
}

}  // namespace tavro::images
