// The rasteriser: one character of a GDI font made into its metrics and a grey coverage bitmap,
// with the box the coverage lies in, and that coverage painted into a glyph's cell of texels. It
// knows the font and code-page ports and nothing of devices or pages; the font's glyph cache
// decides where a cell goes (text/page_packer.h) and locks the texels it paints.
//
// A variant of a glyph (another format, a grown coverage, a code GDI is asked for another way)
// is another query or another step between RasteriseGlyph and PaintCell; the cell and the ink
// box keep their meaning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/codepage.h"
#include "platform/font_system.h"
#include "platform/types.h"

namespace tavro {

// What GDI is asked for one character of the text code page.
struct GlyphQuery {
    enum class By : uint8_t {
        kNothing,  // the character has no single UTF-16 unit: it has no outline
        kBytes,    // GetGlyphOutlineA with the code's bytes (the system's code page reads them)
        kUnit,     // GetGlyphOutlineW with the character's UTF-16 unit
        kIndex,    // GetGlyphOutlineW with GGO_GLYPH_INDEX (a character past U+FFFF)
    };
    By by = By::kNothing;
    uint32_t code = 0;  // the bytes (lead byte << 8 | trail byte), the unit or the glyph index
    // The average widths a glyph without an outline advances by: 2 for a two-byte code.
    uint8_t columns = 1;
    // A space or an ideographic space: its advance counts, its coverage is left out.
    bool blank = false;
};

// The query for code (one byte, or lead byte << 8 | trail byte) of the text code page: by its
// bytes, or by its Unicode value when the GDI font was made from the Unicode face name.
GlyphQuery QueryGlyph(const CodePage& codePage, bool unicode, uint16_t code);
// The query for a Unicode value (UTF-8 text): by its unit up to U+FFFF, beyond by glyphIndex, the
// font's index for it (0 for its missing-character glyph). Without an outline, a character from
// U+1100 on (where the wide scripts begin) advances by two average widths.
GlyphQuery QueryUnicodeGlyph(uint32_t value, uint16_t glyphIndex);

// Where a glyph's coverage lies in its cell: column left + i, row top + j holds coverage texel
// (i, j), x from the pen and y down from the cell's top. It is GDI's black box (gmptGlyphOrigin,
// gmBlackBoxX, gmBlackBoxY) placed by the font's ascent, with only the rows GDI wrote, and may
// reach past the cell on any side. Empty (all zero) when there is no coverage.
struct InkBox {
    int32_t left = 0;
    int32_t top = 0;
    uint32_t width = 0;
    uint32_t height = 0;

    bool Empty() const { return width == 0 || height == 0; }
};

// One character as GDI gave it.
struct GlyphRaster {
    // GDI gave the outline and its metrics; without one there is nothing to draw.
    bool outlined = false;
    // gmCellIncX; without an outline the font's average width times the query's columns.
    int32_t advance = 0;
    int32_t cellHeight = 0;  // tmHeight, 0 without text metrics
    InkBox ink;
    // The 65 levels (0 to 64) of ink.height rows, pitch bytes apart, ink.width used in each.
    size_t pitch = 0;
    std::vector<uint8_t> coverage;
};

// Asks GDI for the query's outline in font (once for its size, once for the bitmap), then for
// the font's text metrics: the calls a glyph costs, in that order.
GlyphRaster RasteriseGlyph(FontSystem& fonts, FontHandle font, const GlyphQuery& query);

// The part of the ink box inside a w x h cell, in the cell's texels (right and bottom
// exclusive): what a quad must cover to show every texel PaintCell lights. All zero when no ink
// lies inside the cell.
Rect InkInCell(const InkBox& ink, uint32_t w, uint32_t h);

// Paints a w x h cell of A8R8G8B8 texels (rows pitch bytes apart, at least 4 w): white, with
// the coverage as alpha (level x 255 / 65) where the ink box meets the cell, transparent
// everywhere else. Nothing outside the cell is written.
void PaintCell(const GlyphRaster& raster, uint32_t w, uint32_t h, uint8_t* bits, size_t pitch);

}  // namespace tavro
