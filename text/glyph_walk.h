// The one walk over a line of text: every caller that places or measures glyphs (the three text
// operations, the line width, and the controls' rows, boxes and edit text) goes through it, so
// the character rule and the pen arithmetic live here alone.
#pragma once

#include <cstdint>
#include <type_traits>

#include "text/fonts.h"
#include "text/mbcs.h"

namespace tavro {

// One character of a walk: where it starts, its code and byte length, its glyph (made on first
// use) and the pen before it. The pen then moves by `advance`.
struct GlyphStep {
    const char* at;
    CharCode character;
    FONTTEXSINGLE* glyph;
    int64_t pen;
    int64_t advance;
};

// The pen moves by each glyph's own advance.
struct NaturalAdvance {
    int64_t operator()(const FONTTEXSINGLE& glyph) const { return glyph.advance; }
};

// Walks text (NUL-terminated; null is empty) character by character, a lead byte with a non-NUL
// byte after it being one character, the pen starting at `pen` and moving by advanceOf(glyph).
// visit(step) sees every character; when it returns false the walk stops there (the pen stays
// before that character). Pens are 64-bit: host coordinates near the int range plus a long line
// would overflow 32. Returns the pen where the walk ended.
template <class Visit, class AdvanceOf = NaturalAdvance>
int64_t WalkGlyphs(const CodePage& cp, FONTTEXSET& font, const char* text, int64_t pen,
                   Visit&& visit, AdvanceOf advanceOf = {}) {
    if (!text)
        return pen;
    for (const char* p = text; *p != '\0';) {
        const CharCode character = ReadChar(cp, p);
        FONTTEXSINGLE* glyph = font.GetGlyph(character.code);
        const GlyphStep step{p, character, glyph, pen, advanceOf(*glyph)};
        // The next character's place is known before the visit: worked out after it, it would
        // wait on the visit's calls, and so would the next character.
        p += character.length;
        if constexpr (std::is_void_v<decltype(visit(step))>) {
            visit(step);
        } else if (!visit(step)) {
            return pen;
        }
        pen += step.advance;
    }
    return pen;
}

// The sum of the advances of text's characters (each through advanceOf).
template <class AdvanceOf = NaturalAdvance>
int64_t LineWidth(const CodePage& cp, FONTTEXSET& font, const char* text,
                  AdvanceOf advanceOf = {}) {
    return WalkGlyphs(
        cp, font, text, 0, [](const GlyphStep&) {}, advanceOf);
}

// Blend modes 1 (alpha) and 2 (additive) add nothing where a texel is transparent, so there a
// glyph without ink queues nothing, and a glyph one texel to a pixel covers only its ink: the
// rasteriser fills fewer pixels and the lit ones are the same. Every other mode draws whole cells
// (mode 0 writes the cell's transparent texels; other values keep the device's blend factors,
// whatever they are).
inline bool InkOnly(int32_t blendMode) {
    return blendMode == 1 || blendMode == 2;
}

// Queues the w x h texels at (srcX, srcY) of an atlas page at their natural size, one texel to a
// pixel, centred at (cx, cy); in the blend modes of InkOnly only the part ink holds (from that
// corner; on an unscaled back buffer), and nothing when ink is empty. Glyphs, outlines and shadows
// are all drawn through it.
void QueueInkImage(D2DRAW& context, gfx::Texture* page, uint32_t pageWidth, uint32_t pageHeight,
                   uint32_t srcX, uint32_t srcY, int64_t cx, int64_t cy, float z, int32_t w,
                   int32_t h, const Rect& ink, uint32_t colour);

// Queues a glyph at its natural size (its advance and cell height rounded up to even numbers),
// centred at (cx, cy), sampling its place of that size on its font's atlas page; in the blend
// modes of InkOnly only the part holding ink (on an unscaled back buffer), where it lies in that
// quad, and nothing for a glyph without ink. A glyph without a texture takes its room and shows
// nothing. This is the one way glyphs are drawn.
void QueueGlyph(FONTTEXSET& font, const FONTTEXSINGLE& glyph, int64_t cx, int64_t cy, float z,
                uint32_t colour);

}  // namespace tavro
