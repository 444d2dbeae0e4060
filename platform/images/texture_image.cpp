/*
 * Builds a complete mip chain from a decoded bitmap or DDS. SizeFor fixes the texture's sides and
 * level count first; the memory check, the top level and the smaller levels all follow from that
 * size. Uncompressed images stay as Texels and are halved from level to level. Compressed ones
 * stay as blocks, and a level that has to be made goes through DecodeLevel, HalfOf and
 * EncodeLevel. Each made level depends on the one before it, so levels must be appended from the
 * largest down. No state is kept between calls.
 */
#include "platform/images/texture_image.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/graphics.h"
#include "platform/images/dxt.h"
#include "platform/images/tga.h"

namespace tavro::images {

namespace {

// Stops at 2^31: one more shift would turn p into 0, and for a larger n the loop would never end.
// 300 gives 512, 256 stays 256, and 0 gives 1.
uint32_t RoundUpToPowerOfTwo(uint32_t n) {
    uint32_t p = 1;
    while (p < n && p < 0x80000000u)
        p <<= 1;
    return p;
}

// A side that has reached 1 stays there while the other goes on shrinking: 8 x 2 is followed by 4
// x 1, 2 x 1 and 1 x 1.
uint32_t Half(uint32_t n) {
    return n > 1 ? n / 2 : 1;
}

// Texels of a level as 0xAARRGGBB, rows top first.
struct Texels {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> data;
};

// Averages each 2 x 2 square into one texel, channel by channel, with alpha treated like the
// colours. src needs at least one texel.
Texels HalfOf(const Texels& src) {
    Texels dst;
    dst.width = Half(src.width);
    dst.height = Half(src.height);
    dst.data.resize(static_cast<size_t>(dst.width) * dst.height);
    // A side of 1 has no second column or row, so the offset becomes 0 and the same texel counts
    // twice instead of reading past the data.
    const uint32_t dx = src.width > 1 ? 1 : 0, dy = src.height > 1 ? 1 : 0;
    for (uint32_t y = 0; y < dst.height; ++y) {
        for (uint32_t x = 0; x < dst.width; ++x) {
            const size_t a = static_cast<size_t>(2 * y) * src.width + 2 * x;
            const uint32_t quad[4] = {src.data[a], src.data[a + dx], src.data[a + dy * src.width],
                                      src.data[a + dy * src.width + dx]};
            uint32_t texel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                // Starting at 2 makes the division by 4 round: channel values 0, 0, 0 and 255 sum
                // to 257 and give 64, where plain truncation would give 63.
                uint32_t sum = 2;  // rounds to nearest
                for (uint32_t q : quad)
                    sum += q >> shift & 0xFFu;
                texel |= (sum / 4) << shift;
            }
            dst.data[static_cast<size_t>(y) * dst.width + x] = texel;
        }
    }
    return dst;
}

// Writes each texel lowest byte first, so memory holds blue, green, red, alpha whatever the byte
// order of the host. Rows are packed, with no padding between them.
TextureLevel LevelOf(const Texels& t) {
    TextureLevel level;
    level.width = t.width;
    level.height = t.height;
    level.rowBytes = t.width * 4;
    level.rows = t.height;
    level.bytes.resize(t.data.size() * 4);
    for (size_t i = 0; i < t.data.size(); ++i) {
        for (int k = 0; k < 4; ++k)
            level.bytes[i * 4 + k] = static_cast<uint8_t>(t.data[i] >> (8 * k));
    }
    return level;
}

// Rounds up, since a partly covered block is still stored whole: 1 to 4 texels take one block, 5
// take two.
uint32_t Blocks(uint32_t n) {
    return (n + 3) / 4;
}

// Blocks of transparent black, as the zero texels around an uncompressed image are: all zero
// for DXT2-5 (alpha 0); for DXT1 both ends black and every index 3, its transparent entry.
TextureLevel EmptyBlockLevel(uint32_t format, uint32_t width, uint32_t height) {
    TextureLevel level;
    level.width = width;
    level.height = height;
    const uint32_t blockBytes = BlockBytes(format);
    level.rowBytes = Blocks(width) * blockBytes;
    level.rows = Blocks(height);
    level.bytes.assign(static_cast<size_t>(level.rowBytes) * level.rows, 0);
    // Bytes 0 to 3 of a DXT1 block are its two end colours and bytes 4 to 7 its sixteen 2-bit
    // indices. Equal ends select the mode in which index 3 is transparent; all-zero indices would
    // give opaque black.
    if (format == kFmtDxt1) {
        for (size_t at = 0; at < level.bytes.size(); at += blockBytes)
            std::memset(&level.bytes[at + 4], 0xFF, 4);
    }
    return level;
}

// Unpacks a block level into plain texels so that HalfOf can average them. level.bytes must hold
// rowBytes * rows bytes.
Texels DecodeLevel(uint32_t format, const TextureLevel& level) {
    Texels t;
    t.width = level.width;
    t.height = level.height;
    t.data.resize(static_cast<size_t>(t.width) * t.height);
    const uint32_t blockBytes = BlockBytes(format);
    for (uint32_t by = 0; by < level.rows; ++by) {
        for (uint32_t bx = 0; bx < level.rowBytes / blockBytes; ++bx) {
            uint32_t texels[16];
            DecodeDxtBlock(format, &level.bytes[by * level.rowBytes + bx * blockBytes], texels);
            for (uint32_t i = 0; i < 16; ++i) {
                const uint32_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
                // A block always yields 16 texels, but a 2 x 1 level has room for only the first
                // two of them; the rest are dropped.
                if (x < t.width && y < t.height)
                    t.data[static_cast<size_t>(y) * t.width + x] = texels[i];
            }
        }
    }
    return t;
}

// Starts from EmptyBlockLevel for the sizes and the buffer; every block in it is then overwritten.
TextureLevel EncodeLevel(uint32_t format, const Texels& t) {
    TextureLevel level = EmptyBlockLevel(format, t.width, t.height);
    const uint32_t blockBytes = BlockBytes(format);
    for (uint32_t by = 0; by < level.rows; ++by) {
        for (uint32_t bx = 0; bx < level.rowBytes / blockBytes; ++bx) {
            uint32_t texels[16];
            for (uint32_t i = 0; i < 16; ++i) {
                // A level smaller than a block repeats its edge texels.
                const uint32_t x = std::min(bx * 4 + i % 4, t.width - 1);
                const uint32_t y = std::min(by * 4 + i / 4, t.height - 1);
                texels[i] = t.data[static_cast<size_t>(y) * t.width + x];
            }
            EncodeDxtBlock(format, texels, &level.bytes[by * level.rowBytes + bx * blockBytes]);
        }
    }
    return level;
}

}  // namespace

// A 300 x 200 image gives 512 x 256 with 10 levels, or 512 x 512 when only square textures are
// allowed. The larger side sets the level count, because the chain runs until both sides are 1. A
// limit of 0 is taken as 1, so neither side becomes 0.
TextureSize SizeFor(uint32_t width, uint32_t height, const TextureLimits& limits) {
    uint32_t w = std::min(RoundUpToPowerOfTwo(width), std::max(limits.maxWidth, 1u));
    uint32_t h = std::min(RoundUpToPowerOfTwo(height), std::max(limits.maxHeight, 1u));
    if (limits.squareOnly)
        w = h = std::max(w, h);
    uint32_t levels = 1;
    for (uint32_t m = std::max(w, h); m > 1; m >>= 1)
        ++levels;
    return TextureSize{w, h, levels};
}

TextureImage TextureFromBitmap(const Bitmap& bitmap, const TextureLimits& limits) {
    const TextureSize size = SizeFor(bitmap.width, bitmap.height, limits);
    // The top level's texels and its bytes are the largest blocks held at once.
    const uint64_t texels = static_cast<uint64_t>(size.width) * size.height;
    // 8 bytes a texel are 4 in the Texels and 4 in the level copied from it. The test runs before
    // anything is allocated, so an oversized image ends as an empty result.
    if (!Addressable(texels, 8) || !MemoryAvailable(texels * 8))
        return TextureImage{};
    TextureImage image;
    image.format = bitmap.alpha ? gfx::kFmtA8R8G8B8 : gfx::kFmtX8R8G8B8;
    Texels level;
    level.width = size.width;
    level.height = size.height;
    level.data.assign(static_cast<size_t>(size.width) * size.height, 0);
    // Where the texture is smaller than the image (the device's limit), its top-left part.
    const uint32_t w = std::min(bitmap.width, size.width), h = std::min(bitmap.height, size.height);
    for (uint32_t y = 0; y < h; ++y) {
        std::memcpy(&level.data[static_cast<size_t>(y) * size.width],
                    &bitmap.pixels[static_cast<size_t>(y) * bitmap.width], w * 4u);
    }
    image.levels.reserve(size.levels);
    // level is replaced by its own half on each pass, so only one Texels is carried along the
    // chain.
    for (uint32_t i = 0; i < size.levels; ++i) {
        if (i > 0)
            level = HalfOf(level);
        image.levels.push_back(LevelOf(level));
    }
    return image;
}

// Both sides are counted in blocks, so the file's compressed data is copied into the top level
// without being decoded.
TextureImage TextureFromDds(const DdsImage& dds, const TextureLimits& limits) {
    if (dds.format == 0)
        return TextureFromBitmap(dds.bitmap, limits);
    const TextureSize size = SizeFor(dds.width, dds.height, limits);
    // A level decoded for the smaller ones, and its half, are the largest blocks held at once.
    const uint64_t texels = static_cast<uint64_t>(size.width) * size.height;
    if (!Addressable(texels, 8) || !MemoryAvailable(texels * 8))
        return TextureImage{};
    const uint32_t blockBytes = BlockBytes(dds.format);
    TextureImage image;
    image.format = dds.format;
    image.levels.reserve(size.levels);
    // Level 0: the file's blocks at the top-left.
    TextureLevel top = EmptyBlockLevel(dds.format, size.width, size.height);
    // The file's rows and the texture's rows can differ in length, so each has its own stride and
    // only the shorter length is copied.
    const uint32_t fileRowBytes = Blocks(dds.width) * blockBytes;
    const uint32_t rowBytes = std::min(fileRowBytes, top.rowBytes);
    const uint32_t rows = std::min(Blocks(dds.height), top.rows);
    for (uint32_t r = 0; r < rows; ++r) {
        std::memcpy(&top.bytes[static_cast<size_t>(r) * top.rowBytes],
                    &dds.levels[0][static_cast<size_t>(r) * fileRowBytes], rowBytes);
    }
    image.levels.push_back(std::move(top));
    // The file's own smaller levels fit only when the texture has the image's size.
    const bool sameSize = size.width == dds.width && size.height == dds.height;
    // A 100 x 100 file becomes a 128 x 128 texture, and its 50 x 50 level would not match the 64 x
    // 64 one needed, so all smaller levels are made here. With equal sizes the file's levels are
    // used until they run out.
    for (uint32_t i = 1; i < size.levels; ++i) {
        if (sameSize && i < dds.levels.size()) {
            TextureLevel level = EmptyBlockLevel(dds.format, Half(image.levels.back().width),
                                                 Half(image.levels.back().height));
            // Replaces only the bytes; the width, height and row sizes stay those worked out for
            // this level, and the file's data has to agree with them.
            level.bytes = dds.levels[i];
            image.levels.push_back(std::move(level));
        } else {
            image.levels.push_back(
                EncodeLevel(dds.format, HalfOf(DecodeLevel(dds.format, image.levels.back()))));
        }
    }
    return image;
}

// DDS is tried first, as DecodeTga accepts a file on plausible header fields alone. True means the
// file was decoded: the image can still have no levels when memory does not suffice. source
// receives the file's size before rounding.
bool TextureFromOwnFormats(const uint8_t* data, size_t size, const TextureLimits& limits,
                           TextureImage* out, gfx::ImageInfo* source) {
    DdsImage dds;
    if (DecodeDds(data, size, &dds)) {
        *out = TextureFromDds(dds, limits);
        if (source)
            *source = gfx::ImageInfo{dds.width, dds.height};
        return true;
    }
    Bitmap bitmap;
    if (DecodeTga(data, size, &bitmap)) {
        *out = TextureFromBitmap(bitmap, limits);
        if (source)
            *source = gfx::ImageInfo{bitmap.width, bitmap.height};
        return true;
    }
    return false;
}

}  // namespace tavro::images
