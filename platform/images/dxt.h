// 4x4 blocks of the DXT1-5 formats, decoded to and encoded from 0xAARRGGBB texels. Used to make
// the smaller mip levels of a compressed image that a file does not carry.
#pragma once

#include <cstdint>

namespace tavro::images {

// Decodes one block of `format` into 16 texels, row by row.
void DecodeDxtBlock(uint32_t format, const uint8_t* block, uint32_t texels[16]);

// Encodes 16 texels into one block of `format`: the colour ends are the darkest and brightest
// texels, every texel takes the nearest of the palette. DXT1 keeps texels below half alpha as
// its transparent colour.
void EncodeDxtBlock(uint32_t format, const uint32_t texels[16], uint8_t* block);

}  // namespace tavro::images
