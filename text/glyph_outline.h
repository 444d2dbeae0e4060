// A glyph's outline: the coverage of its cell grown by a disc, so that text drawn over a busy
// picture keeps a band of one colour round every stroke. Made once per font, code and width from
// the rasteriser's coverage; no device, no pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/glyph_raster.h"

namespace tavro {

// Outline widths a host may ask for.
constexpr int32_t kMinOutlineWidth = 1;
constexpr int32_t kMaxOutlineWidth = 4;

// The coverage levels (0 to 64) of a w x h cell, row by row: the raster's ink where it meets the
// cell, 0 elsewhere. What PaintCell paints, as levels.
std::vector<uint8_t> CellLevels(const GlyphRaster& raster, uint32_t w, uint32_t h);

// The levels of a w x h cell grown by a disc of `radius` texels: a (w + 2 radius) x
// (h + 2 radius) grid, the cell at (radius, radius), each texel the highest level of the cell
// within the disc round it. The disc holds the offsets whose texel centres lie within radius +
// 1/2 of the centre (dx^2 + dy^2 <= radius^2 + radius), so one texel of growth covers the eight
// neighbours and the corners of a stroke stay filled.
std::vector<uint8_t> GrowLevels(const std::vector<uint8_t>& levels, uint32_t w, uint32_t h,
                                int32_t radius);

// The box of the non-zero levels of a w x h grid (right and bottom exclusive): the texels a
// blended quad of its image must cover. All zero when every level is 0.
Rect LitBox(const std::vector<uint8_t>& levels, uint32_t w, uint32_t h);

// Paints a w x h grid of levels as A8R8G8B8 texels (rows pitch bytes apart): white, the level as
// alpha (level x 255 / 65), as a glyph's own texels are.
void PaintLevels(const std::vector<uint8_t>& levels, uint32_t w, uint32_t h, uint8_t* bits,
                 size_t pitch);

}  // namespace tavro
