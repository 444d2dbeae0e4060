// Lays a decoded image out as a texture the way D3DX does when it loads a file with default
// width, height and mip count, no filter and a linear mip filter: each side rounded up to a
// power of two (held to the device's limits), the image at the top-left at one texel per pixel,
// the rest zero, and a full mip chain made by averaging 2 x 2 texels.
#pragma once

#include "platform/graphics.h"
#include "platform/images/bitmap.h"
#include "platform/images/dds.h"

namespace tavro::images {

// What the device allows (D3DCAPS9 MaxTextureWidth/Height and D3DPTEXTURECAPS_SQUAREONLY).
struct TextureLimits {
    uint32_t maxWidth = 4096;
    uint32_t maxHeight = 4096;
    bool squareOnly = false;
};

struct TextureSize {
    uint32_t width;
    uint32_t height;
    uint32_t levels;  // the full chain down to 1 x 1
};

TextureSize SizeFor(uint32_t width, uint32_t height, const TextureLimits& limits);

// A8R8G8B8 when the bitmap has alpha, X8R8G8B8 otherwise. These give an image without levels
// when the texture cannot be held in memory.
TextureImage TextureFromBitmap(const Bitmap& bitmap, const TextureLimits& limits);

// An uncompressed DDS as its bitmap; a compressed one in its own format, with the file's levels
// where they fit the texture and the others made from the level above.
TextureImage TextureFromDds(const DdsImage& dds, const TextureLimits& limits);

// A DDS or TGA file, the formats the library reads itself, laid out as a texture, and the
// image's own size in `source` (may be null); false for anything else (then the system's
// decoders get their turn).
bool TextureFromOwnFormats(const uint8_t* data, size_t size, const TextureLimits& limits,
                           TextureImage* out, gfx::ImageInfo* source = nullptr);

}  // namespace tavro::images
