// The library's own image readers (TGA, DDS), the DXT block codec and the texture layout they
// share with D3DX: sizes rounded up to powers of two, the image at the top-left, zero padding and
// a full mip chain.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/images/dds.h"
#include "platform/images/dxt.h"
#include "platform/images/texture_image.h"
#include "platform/images/tga.h"

namespace {

using tavro::images::Bitmap;
using tavro::images::DdsImage;
using tavro::images::TextureImage;
using tavro::images::TextureLimits;
using Bytes = std::vector<uint8_t>;

// Builds TGA and DDS files byte by byte in memory, runs them through the decoders and compares the
// results with pixels written as 0xAARRGGBB. The small helpers append little-endian fields and
// join a header to its data, so a test row can state a whole file in one expression. Decoded
// bitmaps and DDS images then go on to the texture layout checks, and single blocks go through the
// DXT encoder and decoder. Failing inputs are decoded into results already filled with marker
// values, which must survive.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// The low half goes first, so the four bytes end up little-endian: 0x20000 becomes 00 00 02 00.
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// An 18-byte TGA header.
Bytes TgaHeader(uint8_t type, uint32_t w, uint32_t h, uint8_t depth, uint8_t descriptor,
                uint8_t idLength = 0, uint8_t mapType = 0, uint32_t mapLength = 0) {
    // The two zeros after the type are the 16-bit index of the first colour map entry. With the
    // fields below they add up to 5 + 2 + 1 + 2 + 2 + 2 + 2 + 1 + 1 = 18 bytes.
    Bytes b{idLength, mapType, type, 0, 0};
    Put16(b, mapLength);
    // Map entries are declared as 24 bits, so a file with a map of n entries must carry 3 * n
    // bytes of it before the pixels.
    b.push_back(mapType ? 24 : 0);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, w);
    Put16(b, h);
    b.push_back(depth);
    // The low four bits give the number of alpha bits, 0x10 means right to left and 0x20 top row
    // first. So 0x28 is top-down with 8 alpha bits, and 0 is bottom-up with none.
    b.push_back(descriptor);
    return b;
}

// The first argument is taken by value, so the caller's bytes stay as they were and calls can be
// nested to join several parts.
Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// BGR(A) bytes of pixels given as 0xAARRGGBB.
Bytes Pixels(const std::vector<uint32_t>& argb, int bytesPerPixel) {
    Bytes b;
    // Taking the lowest byte first turns 0x80102030 into 30 20 10 80. With three bytes per pixel
    // the loop stops before the alpha byte.
    for (uint32_t p : argb) {
        for (int k = 0; k < bytesPerPixel; ++k)
            b.push_back(static_cast<uint8_t>(p >> (8 * k)));
    }
    return b;
}

// For cases whose name starts with "run-length", `file` holds only the packets. The test loop puts
// the header in front, and `alpha` then also chooses between 32 and 24 bits.
struct TgaCase {
    const char* name;
    Bytes file;
    uint32_t width, height;
    bool alpha;
    std::vector<uint32_t> pixels;  // top row first
};

TEST(TgaReader, ReadsTrueColourFilesInEveryOrientationAndEncoding) {
    // These are opaque because a 24-bit file stores no alpha and its pixels are expected back with
    // 0xFF there.
    const uint32_t a = 0xFF102030, b = 0xFF405060, c = 0xFF708090, d = 0xFFA0B0C0;
    // The second colour has zero alpha but non-zero channels, so a reader that cleared the colour
    // of transparent pixels would fail.
    const uint32_t ta = 0x80102030, tb = 0x00405060;
    // In the run-length rows a packet byte holds the count less one, with 0x80 set for a run. 0x82
    // repeats c three times, filling the bottom row and the first pixel of the top one; 0x00 then
    // brings one raw pixel, d. Read from the top that is c, d, c, c. The id case skips 3 id bytes
    // and two map entries of 3 bytes, all 0xEE.
    const TgaCase cases[] = {
        // Bottom row first by default.
        {"24-bit bottom-up",
         Cat(TgaHeader(2, 2, 2, 24, 0), Pixels({c, d, a, b}, 3)),
         2,
         2,
         false,
         {a, b, c, d}},
        {"32-bit top-down with 8 alpha bits",
         Cat(TgaHeader(2, 2, 1, 32, 0x28), Pixels({ta, tb}, 4)),
         2,
         1,
         true,
         {ta, tb}},
        // Without attribute bits the fourth byte is not alpha.
        {"32-bit without alpha bits",
         Cat(TgaHeader(2, 2, 1, 32, 0x20), Pixels({ta, tb}, 4)),
         2,
         1,
         false,
         {0xFF102030, 0xFF405060}},
        {"right to left",
         Cat(TgaHeader(2, 2, 1, 24, 0x30), Pixels({a, b}, 3)),
         2,
         1,
         false,
         {b, a}},
        {"id field and an unused colour map skipped",
         Cat(Cat(TgaHeader(2, 1, 1, 24, 0x20, 3, 1, 2), Bytes(3 + 6, 0xEE)), Pixels({a}, 3)),
         1,
         1,
         false,
         {a}},
        // A run of three crossing from the bottom row into the top one, then a raw packet.
        {"run-length, a run across rows",
         Cat(Cat(Bytes{0x82}, Pixels({c}, 3)), Cat(Bytes{0x00}, Pixels({d}, 3))),
         2,
         2,
         false,
         {c, d, c, c}},
        {"run-length 32-bit raw packet",
         Cat(Bytes{0x01}, Pixels({ta, tb}, 4)),
         2,
         1,
         true,
         {ta, tb}},
    };
    for (const TgaCase& t : cases) {
        SCOPED_TRACE(t.name);
        Bytes file = t.file;
        // Searching backwards from position 0 can match only at the start of the name, which makes
        // this a prefix test. Renaming such a case would leave its packets without a header.
        if (std::string(t.name).rfind("run-length", 0) == 0) {
            const bool wide = t.alpha;
            file = Cat(TgaHeader(10, t.width, t.height, wide ? 32 : 24, wide ? 0x28 : 0), t.file);
        }
        Bitmap out;
        ASSERT_TRUE(tavro::images::DecodeTga(file.data(), file.size(), &out));
        EXPECT_EQ(out.width, t.width);
        EXPECT_EQ(out.height, t.height);
        EXPECT_EQ(out.alpha, t.alpha);
        EXPECT_EQ(out.pixels, t.pixels);
    }
}

TEST(TgaReader, RefusesWhatItDoesNotReadAndTruncatedDataWithoutTouchingTheResult) {
    // Twelve bytes, exactly the pixels of a 2 x 2 24-bit image. The colour map type 2 case
    // therefore has all its pixel data and is refused for the map type alone.
    const Bytes four = Pixels({1, 2, 3, 4}, 3);
    // The packet cases break at different points. 0x84 is a run of five for four pixels; 0x02
    // announces three raw pixels, all present, where only two fit; 0x83 lacks the third byte of
    // its colour; 0x80 yields one pixel of sixteen. The largest size asks for 4,294,836,225 pixels
    // while its only packet gives 128.
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"header cut short", Bytes(17, 0)},
        {"colour-mapped", Cat(TgaHeader(1, 2, 2, 8, 0, 0, 1, 2), Bytes(6 + 4, 0))},
        {"greyscale", Cat(TgaHeader(3, 2, 2, 8, 0), Bytes(4, 0))},
        {"16-bit", Cat(TgaHeader(2, 2, 2, 16, 0), Bytes(8, 0))},
        {"zero width", TgaHeader(2, 0, 2, 24, 0)},
        {"colour map type 2", Cat(TgaHeader(2, 2, 2, 24, 0, 0, 2), four)},
        {"pixels cut short", Cat(TgaHeader(2, 2, 2, 24, 0), Bytes(11, 0))},
        {"id field past the end", Cat(TgaHeader(2, 1, 1, 24, 0, 200), Bytes(3, 0))},
        {"run past the last pixel", Cat(TgaHeader(10, 2, 2, 24, 0), Cat(Bytes{0x84}, Bytes(3, 0)))},
        {"raw packet past the last pixel", Cat(TgaHeader(10, 2, 1, 24, 0), Cat(Bytes{0x02}, four))},
        {"run-length cut mid-packet", Cat(TgaHeader(10, 2, 2, 24, 0), Bytes{0x83, 1, 2})},
        {"run-length missing packets", Cat(TgaHeader(10, 4, 4, 24, 0), Bytes{0x80, 1, 2, 3})},
        {"the largest size with next to no data",
         Cat(TgaHeader(10, 65535, 65535, 24, 0), Bytes{0xFF, 1, 2, 3})},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        Bitmap out;
        // Marker values no case would produce: finding them unchanged shows that a refused file
        // wrote neither the width nor the pixels.
        out.width = 77;
        out.pixels = {42};
        EXPECT_FALSE(tavro::images::DecodeTga(t.file.data(), t.file.size(), &out));
        EXPECT_EQ(out.width, 77u);
        EXPECT_EQ(out.pixels, std::vector<uint32_t>{42});
    }
}

// A DDS header; fourCc 0 with `bits` and masks for uncompressed pixels.
Bytes DdsFile(uint32_t w, uint32_t h, uint32_t pfFlags, uint32_t fourCc, uint32_t bits,
              const uint32_t masks[4], uint32_t mipCount = 0, uint32_t caps2 = 0) {
    // The magic is followed by a 124-byte header, 128 bytes in all, and callers append the pixel
    // or block data right after it. The offsets matter to tests that patch single bytes, such as
    // byte 4, the low byte of the header size.
    Bytes b{'D', 'D', 'S', ' '};
    Put32(b, 124);
    // The mip count flag is set only for a non-zero count, so a file made with the default
    // declares no mip chain.
    Put32(b, 0x1007 | (mipCount ? 0x20000u : 0u));
    // Height comes before width in a DDS header, the reverse of this function's parameters.
    Put32(b, h);
    Put32(b, w);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, mipCount);
    for (int i = 0; i < 11; ++i)
        Put32(b, 0);
    // The pixel format block states its own size: eight 32-bit fields, this one included.
    Put32(b, 32);
    Put32(b, pfFlags);
    Put32(b, fourCc);
    Put32(b, bits);
    // The order is red, green, blue, alpha. Compressed formats pass a null pointer and get four
    // zero masks.
    for (int i = 0; i < 4; ++i)
        Put32(b, masks ? masks[i] : 0);
    Put32(b, 0x1000);
    // Bit 0x200 marks a cube map and 0x200000 a volume; the refusal test sets them on otherwise
    // complete files.
    Put32(b, caps2);
    for (int i = 0; i < 3; ++i)
        Put32(b, 0);
    return b;
}

// Shared by the 32-bit and 24-bit cases. Whether the alpha mask counts depends on the pixel format
// flags: 0x41 includes the alpha bit, 0x40 does not.
constexpr uint32_t kArgbMasks[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
constexpr uint32_t k565Masks[4] = {0xF800, 0x07E0, 0x001F, 0};
// Luminance has its mask in the red slot only, yet the value is expected in all three channels:
// 0x7F gives 0xFF7F7F7F.
constexpr uint32_t kLuminanceMasks[4] = {0xFF, 0, 0, 0};
constexpr uint32_t kAlphaMasks[4] = {0, 0, 0, 0xFF};

TEST(DdsReader, DecodesUncompressedPixelsByTheirMasks) {
    // The R5G6B5 bytes 10 FC form 0xFC10, which splits into red 31, green 32 and blue 16. A8 has
    // no colour masks, so its colour comes out as zero.
    const struct {
        const char* name;
        Bytes file;
        bool alpha;
        std::vector<uint32_t> pixels;
    } cases[] = {
        {"A8R8G8B8",
         Cat(DdsFile(2, 1, 0x41, 0, 32, kArgbMasks), Pixels({0x80112233, 0xFF445566}, 4)),
         true,
         {0x80112233, 0xFF445566}},
        {"X8R8G8B8: the alpha mask is unused",
         Cat(DdsFile(1, 1, 0x40, 0, 32, kArgbMasks), Pixels({0x00112233}, 4)),
         false,
         {0xFF112233}},
        // Each channel scaled to 8 bits: 31 -> 255, 32 of 63 -> 130, 16 of 31 -> 132.
        {"R5G6B5",
         Cat(DdsFile(1, 1, 0x40, 0, 16, k565Masks), Bytes{0x10, 0xFC}),
         false,
         {0xFFFF8284}},
        {"L8",
         Cat(DdsFile(2, 1, 0x20000, 0, 8, kLuminanceMasks), Bytes{0x00, 0x7F}),
         false,
         {0xFF000000, 0xFF7F7F7F}},
        {"A8", Cat(DdsFile(1, 1, 0x2, 0, 8, kAlphaMasks), Bytes{0x40}), true, {0x40000000}},
        {"24-bit RGB",
         Cat(DdsFile(1, 1, 0x40, 0, 24, kArgbMasks), Bytes{0x33, 0x22, 0x11}),
         false,
         {0xFF112233}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        DdsImage out;
        ASSERT_TRUE(tavro::images::DecodeDds(t.file.data(), t.file.size(), &out));
        // Format 0 means the pixels were decoded into the bitmap; a compressed file reports its
        // own format and fills `levels` instead.
        EXPECT_EQ(out.format, 0u);
        EXPECT_EQ(out.bitmap.alpha, t.alpha);
        EXPECT_EQ(out.bitmap.pixels, t.pixels);
    }
}

TEST(DdsReader, KeepsTheBlocksOfEveryLevelOfACompressedFile) {
    // 8 x 8 DXT1 with four levels: 4 blocks, then 1, 1, 1.
    Bytes file = DdsFile(8, 8, 0x4, tavro::images::kFmtDxt1, 0, nullptr, 4);
    // Each byte equals its offset in the data, so a value shows where a level was cut from: level
    // 0 covers 0 to 31, level 1 starts at 32, level 2 at 40 and level 3 at 48.
    for (int i = 0; i < 7 * 8; ++i)
        file.push_back(static_cast<uint8_t>(i));
    DdsImage out;
    ASSERT_TRUE(tavro::images::DecodeDds(file.data(), file.size(), &out));
    EXPECT_EQ(out.format, tavro::images::kFmtDxt1);
    ASSERT_EQ(out.levels.size(), 4u);
    EXPECT_EQ(out.levels[0].size(), 32u);
    EXPECT_EQ(out.levels[0][31], 31);
    EXPECT_EQ(out.levels[3].size(), 8u);
    EXPECT_EQ(out.levels[3][0], 48);
    // A mip count past the 1 x 1 level stops there.
    Bytes tooMany = DdsFile(2, 2, 0x4, tavro::images::kFmtDxt5, 0, nullptr, 9);
    // Room for two DXT5 blocks, one for 2 x 2 and one for 1 x 1, although the header claims nine
    // levels.
    tooMany.resize(tooMany.size() + 2 * 16);
    ASSERT_TRUE(tavro::images::DecodeDds(tooMany.data(), tooMany.size(), &out));
    // The same result object held four levels before, so this also checks that they were replaced
    // and not added to.
    EXPECT_EQ(out.levels.size(), 2u);
}

TEST(DdsReader, RefusesWhatItDoesNotReadAndTruncatedData) {
    const Bytes one = Pixels({0xFF000000}, 4);
    Bytes badMagic = Cat(DdsFile(1, 1, 0x41, 0, 32, kArgbMasks), one);
    badMagic[3] = 'X';
    Bytes badSize = Cat(DdsFile(1, 1, 0x41, 0, 32, kArgbMasks), one);
    badSize[4] = 100;
    Bytes lastLevelShort = DdsFile(8, 8, 0x4, tavro::images::kFmtDxt1, 0, nullptr, 4);
    // The chain needs seven blocks of 8 bytes, 56 in all. These 52 leave the last level with half
    // a block.
    lastLevelShort.resize(lastLevelShort.size() + 6 * 8 + 4);
    // The DXT3 case has 63 of the 64 bytes its four blocks need. In the mip count case a 4 x 4
    // image has only three levels, 24 bytes of DXT1, and just 8 follow; a large count alone is no
    // reason to refuse, as the previous test shows.
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"header cut short", Bytes(100, 0)},
        {"wrong magic", badMagic},
        {"wrong header size", badSize},
        {"zero height", Cat(DdsFile(1, 0, 0x41, 0, 32, kArgbMasks), one)},
        {"cube map", Cat(DdsFile(1, 1, 0x41, 0, 32, kArgbMasks, 0, 0x200), one)},
        {"volume", Cat(DdsFile(1, 1, 0x41, 0, 32, kArgbMasks, 0, 0x200000), one)},
        {"DX10 header",
         Cat(DdsFile(4, 4, 0x4, tavro::images::FourCc('D', 'X', '1', '0'), 0, nullptr),
             Bytes(20 + 16, 0))},
        {"12-bit pixels", Cat(DdsFile(1, 1, 0x40, 0, 12, kArgbMasks), one)},
        {"pixels cut short", Cat(DdsFile(2, 1, 0x41, 0, 32, kArgbMasks), one)},
        {"DXT level 0 cut short",
         Cat(DdsFile(8, 8, 0x4, tavro::images::kFmtDxt3, 0, nullptr), Bytes(63, 0))},
        {"DXT last level cut short", lastLevelShort},
        // 65,536 x 65,536 wraps to 0 in 32-bit arithmetic: the size is checked in 64 bits.
        {"the largest uncompressed size", Cat(DdsFile(65536, 65536, 0x41, 0, 32, kArgbMasks), one)},
        {"the largest DXT size",
         Cat(DdsFile(65536, 65536, 0x4, tavro::images::kFmtDxt1, 0, nullptr), Bytes(8, 0))},
        {"mip count past any size",
         Cat(DdsFile(4, 4, 0x4, tavro::images::kFmtDxt1, 0, nullptr, 40), Bytes(8, 0))},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        DdsImage out;
        out.width = 77;
        EXPECT_FALSE(tavro::images::DecodeDds(t.file.data(), t.file.size(), &out));
        EXPECT_EQ(out.width, 77u);
    }
}

TEST(TextureLayout, RoundsEachSideUpToAPowerOfTwoWithinTheDeviceLimits) {
    // The level count follows the longer side down to 1: 8 x 4 gives 8, 4, 2, 1. 5000 would round
    // up to 8192 but is held at 4096, hence 13 levels. The third limit asks for square textures,
    // which raises 8 x 2 to 8 x 8.
    const struct {
        uint32_t w, h;
        TextureLimits limits;
        uint32_t tw, th, levels;
    } cases[] = {
        {1, 1, {}, 1, 1, 1},
        {5, 3, {}, 8, 4, 4},
        {100, 60, {}, 128, 64, 8},
        {256, 256, {}, 256, 256, 9},
        {5000, 10, {4096, 4096, false}, 4096, 16, 13},
        {8, 2, {4096, 4096, true}, 8, 8, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const tavro::images::TextureSize size = tavro::images::SizeFor(c.w, c.h, c.limits);
        EXPECT_EQ(size.width, c.tw);
        EXPECT_EQ(size.height, c.th);
        EXPECT_EQ(size.levels, c.levels);
    }
}

// Works only for formats with four bytes per texel, and the caller must keep x and y inside the
// level. Rows are found through `rowBytes`, and copying avoids reading a byte buffer through a
// uint32_t pointer.
uint32_t Texel(const tavro::images::TextureLevel& level, uint32_t x, uint32_t y) {
    uint32_t v;
    std::memcpy(&v, &level.bytes[y * level.rowBytes + x * 4], 4);
    return v;
}

TEST(TextureLayout, PlacesABitmapAtTheTopLeftWithZeroPaddingAndAveragedMipLevels) {
    Bitmap bitmap;
    bitmap.width = 3;
    bitmap.height = 2;
    bitmap.pixels = {0xFF000010, 0xFF000020, 0xFF000030, 0xFF000040, 0xFF000050, 0xFF000060};
    TextureImage image = tavro::images::TextureFromBitmap(bitmap, {});
    EXPECT_EQ(image.format, tavro::gfx::kFmtX8R8G8B8);
    ASSERT_EQ(image.levels.size(), 3u);  // 4x2, 2x1, 1x1
    const auto& top = image.levels[0];
    EXPECT_EQ(top.width, 4u);
    EXPECT_EQ(top.height, 2u);
    EXPECT_EQ(top.rowBytes, 16u);
    EXPECT_EQ(Texel(top, 2, 1), 0xFF000060u);
    EXPECT_EQ(Texel(top, 3, 0), 0u);
    EXPECT_EQ(Texel(top, 3, 1), 0u);
    // (0x10 + 0x20 + 0x40 + 0x50) / 4 = 0x30; the padding averages in as zero.
    EXPECT_EQ(Texel(image.levels[1], 0, 0), 0xFF000030u);
    // Two pixels and two padding texels are averaged: blue is (0x30 + 0x60) / 4 = 0x24, and alpha
    // (255 + 255) / 4 = 127.5 rounds up to 0x80.
    EXPECT_EQ(Texel(image.levels[1], 1, 0), 0x80000024u);
    EXPECT_EQ(image.levels[2].width, 1u);
    // Only the flag changes, not the pixels: it alone decides between the formats with and without
    // alpha.
    bitmap.alpha = true;
    EXPECT_EQ(tavro::images::TextureFromBitmap(bitmap, {}).format, tavro::gfx::kFmtA8R8G8B8);
}

TEST(TextureLayout, ABitmapLargerThanTheDeviceAllowsKeepsItsTopLeftPart) {
    Bitmap bitmap;
    bitmap.width = 6;
    bitmap.height = 1;
    bitmap.pixels = {1, 2, 3, 4, 5, 6};
    TextureImage image = tavro::images::TextureFromBitmap(bitmap, {4, 4, false});
    ASSERT_EQ(image.levels[0].width, 4u);
    // The fourth texel is still the fourth pixel, so the bitmap was cut and not scaled down to
    // fit.
    EXPECT_EQ(Texel(image.levels[0], 3, 0), 4u);
}

TEST(DxtCodec, SolidBlocksSurviveEncodingAndDxt1KeepsItsTransparentTexels) {
    // Colours a 5:6:5 end holds exactly.
    const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000};
    const uint32_t formats[] = {tavro::images::kFmtDxt1, tavro::images::kFmtDxt3,
                                tavro::images::kFmtDxt5};
    for (uint32_t format : formats) {
        for (uint32_t colour : colours) {
            uint32_t in[16], out[16];
            for (uint32_t& t : in)
                t = colour;
            // Sized for DXT3 and DXT5; a DXT1 block uses only the first 8 bytes.
            uint8_t block[16];
            tavro::images::EncodeDxtBlock(format, in, block);
            tavro::images::DecodeDxtBlock(format, block, out);
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(out[i], colour) << std::hex << format << " " << colour;
        }
    }
    uint32_t in[16], out[16];
    for (int i = 0; i < 16; ++i)
        in[i] = i % 2 ? 0x00000000u : 0xFFFF0000u;
    uint8_t block[8];
    tavro::images::EncodeDxtBlock(tavro::images::kFmtDxt1, in, block);
    tavro::images::DecodeDxtBlock(tavro::images::kFmtDxt1, block, out);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], in[i]) << i;
}

TEST(DxtCodec, DecodesTheInterpolatedEntriesAndTheAlphaForms) {
    // DXT1, red and blue ends in four-colour form: indices 0, 1, 2, 3 in the first row.
    const uint8_t dxt1[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};
    uint32_t out[16];
    // The ends read as 0xF800 and 0x001F; the first being larger selects the four-colour form.
    // Index byte 0xE4 is 11 10 01 00 in binary, and the lowest pair belongs to the first texel.
    tavro::images::DecodeDxtBlock(tavro::images::kFmtDxt1, dxt1, out);
    EXPECT_EQ(out[0], 0xFFFF0000u);
    EXPECT_EQ(out[1], 0xFF0000FFu);
    // Entry 2 is two thirds of the first end and one third of the second: 255 * 2 / 3 = 0xAA red
    // and 255 / 3 = 0x55 blue. Entry 3 is the reverse.
    EXPECT_EQ(out[2], 0xFFAA0055u);
    EXPECT_EQ(out[3], 0xFF5500AAu);
    // DXT5, alpha ends 200 and 100 (eight values): indices 0, 1, 2 give 200, 100, 185.
    const uint8_t dxt5[16] = {200, 100, 0x88, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    tavro::images::DecodeDxtBlock(tavro::images::kFmtDxt5, dxt5, out);
    EXPECT_EQ(out[0] >> 24, 200u);
    EXPECT_EQ(out[1] >> 24, 100u);
    // (6 * 200 + 100) / 7 = 185.7, cut to 185. The index 2 comes from the top two bits of 0x88 and
    // the lowest bit of the next byte.
    EXPECT_EQ(out[2] >> 24, 185u);
    EXPECT_EQ(out[0] & 0xFFFFFF, 0xFF0000u);
}

TEST(TextureLayout, ACompressedImageKeepsItsFormatAndLevelsOrIsPaddedWithTransparentBlocks) {
    // 8 x 8 with its whole chain: the file's levels are used as they are.
    Bytes file = DdsFile(8, 8, 0x4, tavro::images::kFmtDxt1, 0, nullptr, 4);
    for (int i = 0; i < 7 * 8; ++i)
        file.push_back(static_cast<uint8_t>(i));
    DdsImage dds;
    ASSERT_TRUE(tavro::images::DecodeDds(file.data(), file.size(), &dds));
    TextureImage image = tavro::images::TextureFromDds(dds, {});
    EXPECT_EQ(image.format, tavro::images::kFmtDxt1);
    ASSERT_EQ(image.levels.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(image.levels[i].bytes, dds.levels[i]) << i;

    // 12 x 4, one level: a 16 x 4 texture whose fourth block is transparent black, and levels
    // made from it down to 1 x 1.
    Bytes wide = DdsFile(12, 4, 0x4, tavro::images::kFmtDxt1, 0, nullptr);
    for (int b = 0; b < 3; ++b)
        wide.insert(wide.end(), {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0});  // solid red
    ASSERT_TRUE(tavro::images::DecodeDds(wide.data(), wide.size(), &dds));
    image = tavro::images::TextureFromDds(dds, {});
    ASSERT_EQ(image.levels.size(), 5u);  // 16x4, 8x2, 4x1, 2x1, 1x1
    const auto& top = image.levels[0];
    EXPECT_EQ(top.width, 16u);
    EXPECT_EQ(top.rowBytes, 32u);
    // Rows are counted in blocks: four texels of height make one row, and its 32 bytes are four
    // blocks of 8.
    EXPECT_EQ(top.rows, 1u);
    uint32_t texels[16];
    // Byte 24 is where the fourth block starts, after the three that came from the file.
    tavro::images::DecodeDxtBlock(image.format, &top.bytes[24], texels);
    EXPECT_EQ(texels[0], 0u);
    tavro::images::DecodeDxtBlock(image.format, &image.levels[1].bytes[0], texels);
    EXPECT_EQ(texels[0], 0xFFFF0000u);  // 8 x 2: its left half is all red
    // Even a 1 x 1 level takes up a whole block.
    EXPECT_EQ(image.levels[4].rowBytes, 8u);
}

}  // namespace

namespace {

TEST(DdsReader, TellsAFileShorterThanItsHeaderDeclaresFromTheHeaderAndTheFileSize) {
    const Bytes dxt1 = Cat(DdsFile(8, 8, 0x4, tavro::images::kFmtDxt1, 0, nullptr), Bytes(32, 0));
    const Bytes huge = DdsFile(65536, 65536, 0x4, tavro::images::kFmtDxt1, 0, nullptr);
    const Bytes hugeRgb = DdsFile(65536, 65536, 0x41, 0, 32, kArgbMasks);
    // The size is as large as in the cases above, but without a known block size no shortfall can
    // be worked out, so the answer is false.
    const Bytes other =
        DdsFile(65536, 65536, 0x4, tavro::images::FourCc('A', 'T', 'I', '2'), 0, nullptr);
    // `file` is a reference, so the named files are not copied, and the temporary in the last row
    // lives as long as the array because it is bound in the braces. `fileSize` is separate from
    // the bytes handed over: the second case passes all 160 bytes but states a size of 159, and
    // that alone turns the answer to true.
    const struct {
        const char* name;
        const Bytes& file;
        uint64_t fileSize;
        bool shorter;
    } cases[] = {
        {"a whole DXT1 file", dxt1, dxt1.size(), false},
        {"the same one byte short", dxt1, dxt1.size() - 1, true},
        {"65536 x 65536 DXT1 in a header", huge, huge.size() + 8, true},
        {"65536 x 65536 A8R8G8B8 in a header", hugeRgb, hugeRgb.size() + 4, true},
        {"a format it cannot size", other, other.size(), false},
        {"no DDS at all", Bytes(200, 0x42), 200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tavro::images::DdsShorterThanDeclared(c.file.data(), c.file.size(), c.fileSize),
                  c.shorter);
    }
    // Fewer bytes than a header: not a judgement it can make.
    EXPECT_FALSE(tavro::images::DdsShorterThanDeclared(huge.data(), 100, 100));
}

}  // namespace
