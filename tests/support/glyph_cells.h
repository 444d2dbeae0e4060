// The cells of the glyphs a frame drew. In the blend modes that draw ink only, a glyph's quad
// covers the part of its cell holding ink; layout checks that speak of pens and cells read the
// whole cell back from it here.
#pragma once

#include <vector>

#include "tests/support/quads.h"
#include "text/fonts.h"

namespace tavro::test {

// The glyph of font whose ink the textured quad q starts sampling at; null when it samples no
// glyph's ink of font.
const FONTTEXSINGLE* GlyphSampledBy(const DrawnQuad& q, const FONTTEXSET& font);

// The textured quads of quads, each that samples a glyph's ink of font widened to the glyph's
// whole cell (the texels of its place, at the scale the quad was drawn): axis-aligned quads drawn
// in a blend mode that draws ink only. The other textured quads stay as they are.
std::vector<DrawnQuad> GlyphCells(const std::vector<DrawnQuad>& quads, const FONTTEXSET& font);

}  // namespace tavro::test
