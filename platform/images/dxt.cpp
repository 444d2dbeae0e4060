/*
 * Converts single 4x4 blocks between DXT1-5 bytes and 16 texels of 0xAARRGGBB, in row order.
 * Colour and alpha are handled apart: a DXT1 block is just the 8-byte colour block, while the
 * other formats put 8 bytes of alpha in front of it. Palette and AlphaPalette rebuild the values
 * that the stored endpoints imply, and both directions use them, so the encoder picks its indices
 * against what the decoder will produce. DXT2 is treated like DXT3 and DXT4 like DXT5, with
 * colours left as stored.
 */
#include "platform/images/dxt.h"

#include <cstring>

#include "platform/images/bitmap.h"

namespace tavro::images {

namespace {

struct Rgb {
    int r, g, b;
};

Rgb From565(uint32_t c) {
    const int r = static_cast<int>(c >> 11 & 31), g = static_cast<int>(c >> 5 & 63),
              b = static_cast<int>(c & 31);
    // Repeating the top bits in the low ones makes the full range reachable: 31 becomes 248 | 7 =
    // 255, and 16 becomes 128 | 4 = 132.
    return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}

// Rounds to the nearest step, so 132 goes back to (132 * 31 + 127) / 255 = 16.
uint32_t To565(Rgb c) {
    return static_cast<uint32_t>((c.r * 31 + 127) / 255) << 11 |
           static_cast<uint32_t>((c.g * 63 + 127) / 255) << 5 |
           static_cast<uint32_t>((c.b * 31 + 127) / 255);
}

Rgb Mix(Rgb a, Rgb b, int wa, int wb) {
    const int d = wa + wb;
    return {(a.r * wa + b.r * wb) / d, (a.g * wa + b.g * wb) / d, (a.b * wa + b.b * wb) / d};
}

Rgb RgbOf(uint32_t texel) {
    return {static_cast<int>(texel >> 16 & 0xFF), static_cast<int>(texel >> 8 & 0xFF),
            static_cast<int>(texel & 0xFF)};
}

uint32_t Pack(Rgb c, uint32_t a) {
    return a << 24 | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 |
           static_cast<uint32_t>(c.b);
}

uint32_t U16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] | p[1] << 8);
}

void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// The four colours of a colour block; `alpha[3]` is 0 for DXT1's transparent entry.
void Palette(const uint8_t* block, bool dxt1, Rgb colours[4], uint32_t alpha[4]) {
    const uint32_t c0 = U16(block), c1 = U16(block + 2);
    colours[0] = From565(c0);
    colours[1] = From565(c1);
    alpha[0] = alpha[1] = alpha[2] = alpha[3] = 0xFF;
    // In DXT1 the order of the endpoints selects the mode; the other formats use four colours
    // whatever the order.
    if (c0 > c1 || !dxt1) {
        colours[2] = Mix(colours[0], colours[1], 2, 1);
        colours[3] = Mix(colours[0], colours[1], 1, 2);
    } else {
        colours[2] = Mix(colours[0], colours[1], 1, 1);
        colours[3] = {0, 0, 0};
        alpha[3] = 0;
    }
}

int Distance(Rgb a, Rgb b) {
    return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

void EncodeColours(const uint32_t texels[16], bool dxt1, uint8_t* block) {
    bool transparent[16];
    bool anyTransparent = false;
    int darkest = -1, brightest = -1, low = 0, high = 0;
    for (int i = 0; i < 16; ++i) {
        // Only DXT1 keeps transparency in the colour block. Transparent texels are left out of the
        // endpoint search so that their hidden colour cannot skew it.
        transparent[i] = dxt1 && (texels[i] >> 24) < 0x80;
        anyTransparent = anyTransparent || transparent[i];
        if (transparent[i])
            continue;
        const Rgb c = RgbOf(texels[i]);
        // An approximate brightness, with green weighted most; the darkest and brightest texels
        // become the endpoints.
        const int luma = c.r * 2 + c.g * 4 + c.b;
        if (darkest < 0 || luma < low) {
            darkest = i;
            low = luma;
        }
        if (brightest < 0 || luma > high) {
            brightest = i;
            high = luma;
        }
    }
    // darkest stays -1 when all 16 texels are transparent; both endpoints are then 0 and every
    // index is 3.
    uint32_t c0 = darkest < 0 ? 0 : To565(RgbOf(texels[brightest]));
    uint32_t c1 = darkest < 0 ? 0 : To565(RgbOf(texels[darkest]));
    // Four colours need c0 > c1, three colours and the transparent entry c0 <= c1.
    if ((anyTransparent && c0 > c1) || (!anyTransparent && c0 < c1)) {
        const uint32_t t = c0;
        c0 = c1;
        c1 = t;
    }
    Put16(block, c0);
    Put16(block + 2, c1);
    Rgb colours[4];
    uint32_t alpha[4];
    // Reads back the endpoints just written, so distances are measured to the rounded colours and
    // not to the original ones.
    Palette(block, dxt1, colours, alpha);
    const bool fourColours = c0 > c1 || !dxt1;
    uint32_t indices = 0;
    for (int i = 0; i < 16; ++i) {
        uint32_t best = 0;
        if (transparent[i]) {
            best = 3;
        } else {
            int bestDistance = -1;
            const Rgb c = RgbOf(texels[i]);
            // With equal or ascending DXT1 endpoints entry 3 is transparent, so an opaque texel
            // must not choose it, even if it is near black.
            for (uint32_t k = 0; k < (fourColours ? 4u : 3u); ++k) {
                const int d = Distance(c, colours[k]);
                if (bestDistance < 0 || d < bestDistance) {
                    bestDistance = d;
                    best = k;
                }
            }
        }
        indices |= best << (2 * i);
    }
    for (int i = 0; i < 4; ++i)
        block[4 + i] = static_cast<uint8_t>(indices >> (8 * i));
}

void AlphaPalette(uint32_t a0, uint32_t a1, uint32_t values[8]) {
    values[0] = a0;
    values[1] = a1;
    // The order of the endpoints selects the mode here too. 255 and 0 give six steps between them,
    // the first 6 * 255 / 7 = 218; 0 and 255 give four, 51 to 204, plus fixed 0 and 255.
    if (a0 > a1) {
        for (uint32_t k = 1; k < 7; ++k)
            values[1 + k] = ((7 - k) * a0 + k * a1) / 7;
    } else {
        for (uint32_t k = 1; k < 5; ++k)
            values[1 + k] = ((5 - k) * a0 + k * a1) / 5;
        values[6] = 0;
        values[7] = 255;
    }
}

}  // namespace

// The 0 for other formats is what the DDS reader relies on to refuse them.
uint32_t BlockBytes(uint32_t format) {
    switch (format) {
        case kFmtDxt1:
            return 8;
        case kFmtDxt2:
        case kFmtDxt3:
        case kFmtDxt4:
        case kFmtDxt5:
            return 16;
        default:
            return 0;
    }
}

void DecodeDxtBlock(uint32_t format, const uint8_t* block, uint32_t texels[16]) {
    const bool dxt1 = format == kFmtDxt1;
    const uint8_t* colourBlock = dxt1 ? block : block + 8;
    Rgb colours[4];
    uint32_t alpha[4];
    Palette(colourBlock, dxt1, colours, alpha);
    uint32_t alphaValues[8] = {};
    uint64_t alphaBits = 0;
    if (format == kFmtDxt4 || format == kFmtDxt5) {
        AlphaPalette(block[0], block[1], alphaValues);
        for (int i = 0; i < 6; ++i)
            alphaBits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    }
    for (int i = 0; i < 16; ++i) {
        // Each byte holds one row, leftmost texel in the low bits: texel 6 is in byte 5, shifted
        // by 4.
        const uint32_t index = colourBlock[4 + i / 4] >> (2 * (i % 4)) & 3u;
        uint32_t a = alpha[index];
        if (format == kFmtDxt2 || format == kFmtDxt3) {
            a = (block[i / 2] >> (4 * (i % 2))) & 0xFu;
            // Copies the nibble into both halves, so 0xF becomes 0xFF and 0xA becomes 0xAA.
            a |= a << 4;
        } else if (format == kFmtDxt4 || format == kFmtDxt5) {
            a = alphaValues[alphaBits >> (3 * i) & 7u];
        }
        texels[i] = Pack(colours[index], a);
    }
}

void EncodeDxtBlock(uint32_t format, const uint32_t texels[16], uint8_t* block) {
    const bool dxt1 = format == kFmtDxt1;
    if (format == kFmtDxt2 || format == kFmtDxt3) {
        // The nibbles are ORed in below, so old contents of the block must go first.
        std::memset(block, 0, 8);
        for (int i = 0; i < 16; ++i) {
            const uint32_t a = ((texels[i] >> 24) * 15 + 127) / 255;
            block[i / 2] = static_cast<uint8_t>(block[i / 2] | a << (4 * (i % 2)));
        }
    } else if (format == kFmtDxt4 || format == kFmtDxt5) {
        // Starts at the opposite extremes so that the first texel sets both; a0 ends as the
        // largest alpha and a1 as the smallest.
        uint32_t a0 = 0, a1 = 255;
        for (int i = 0; i < 16; ++i) {
            const uint32_t a = texels[i] >> 24;
            a0 = a > a0 ? a : a0;
            a1 = a < a1 ? a : a1;
        }
        // A uniform alpha stays exact: 255 gives the pair 255, 254 and index 0, while 0 gives 1, 0
        // and index 1.
        if (a0 == a1) {
            a1 = a0 > 0 ? a0 - 1 : 0;  // keeps the eight-value form, a0 > a1
            if (a0 == 0)
                a0 = 1;
        }
        uint32_t values[8];
        AlphaPalette(a0, a1, values);
        uint64_t bits = 0;
        for (int i = 0; i < 16; ++i) {
            const int a = static_cast<int>(texels[i] >> 24);
            uint32_t best = 0;
            // One more than the largest possible difference, so the first entry is taken at once.
            int bestDistance = 256;
            for (uint32_t k = 0; k < 8; ++k) {
                const int d = a > static_cast<int>(values[k]) ? a - static_cast<int>(values[k])
                                                              : static_cast<int>(values[k]) - a;
                if (d < bestDistance) {
                    bestDistance = d;
                    best = k;
                }
            }
            bits |= static_cast<uint64_t>(best) << (3 * i);
        }
        block[0] = static_cast<uint8_t>(a0);
        block[1] = static_cast<uint8_t>(a1);
        // Sixteen 3-bit indices fill exactly these 48 bits, texel 0 lowest.
        for (int i = 0; i < 6; ++i)
            block[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
    }
    EncodeColours(texels, dxt1, dxt1 ? block : block + 8);
}

}  // namespace tavro::images
