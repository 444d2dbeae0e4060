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

// Whether `header` (the first bytes of a file of `fileSize` bytes) starts a DDS file whose first
// level, by the header's own size and format, needs more bytes than the file has. False for
// anything else, including the formats it cannot size. Such files are refused before D3DX sees
// them: Wine's D3DX reads past the end of one that claims 65,536 x 65,536.
bool DdsShorterThanDeclared(const uint8_t* header, size_t headerBytes, uint64_t fileSize);

// The bytes DdsShorterThanDeclared needs to see.
constexpr size_t kDdsHeaderBytes = 128;

}  // namespace tavro::images
