// DirectDraw Surface files: 2D images, uncompressed (RGB, luminance or alpha bit masks of 8 to 32
// bits a pixel) or DXT1-5, with the mip levels they hold.
#pragma once

#include "platform/images/bitmap.h"

namespace tavro::images {

struct DdsImage {
    // A block-compressed image keeps its format and the levels the file holds, largest first;
    // an uncompressed one is decoded into `bitmap` (level 0; smaller levels are made again).
    uint32_t format = 0;  // kFmtDxt1..5, or 0 for uncompressed
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<std::vector<uint8_t>> levels;
    Bitmap bitmap;
};

// Decodes a DDS file. False (and `out` untouched) for anything else, for cube maps, volumes and
// the formats it does not read, and for data shorter than the levels the header declares.
bool DecodeDds(const uint8_t* data, size_t size, DdsImage* out);

}  // namespace tavro::images
