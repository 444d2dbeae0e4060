// Truevision TGA files: 24- and 32-bit true colour, uncompressed and run-length encoded.
#pragma once

#include "platform/images/bitmap.h"

namespace tavro::images {

// Decodes a TGA file. False (and `out` untouched) for anything else, for the kinds of TGA it
// does not read (colour-mapped, greyscale, 15/16-bit) and for truncated data.
bool DecodeTga(const uint8_t* data, size_t size, Bitmap* out);

}  // namespace tavro::images
