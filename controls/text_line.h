// One line of text inside a control (a popup row, the static combo's box, the edit box's visible
// text): its height for a font, and the walk that queues its glyphs up to the control's right
// edge. The line is cut while it is drawn, at the first glyph that does not fit: nothing is
// measured ahead, so a long text costs only what shows.
#pragma once

#include <cstdint>

#include "text/glyph_walk.h"

namespace tavro {

// A font's line height: its registered height, or, for a font registered with a height of 0 or
// less (a negative height asks for the cell height), the cell height GDI reports for it (0 or
// less when GDI reports none).
inline int32_t LineHeightOf(FONTTEXSET& font) {
    if (font.height > 0)
        return font.height;
    // The cell height is a property of the font, the same for every glyph; a space's will do.
    return font.GetGlyph(' ')->cellHeight;
}

// Whether a glyph that ends exactly on the right edge still shows: each control keeps its own
// rule (popup rows draw it, the combo's box and the edit box drop it).
enum class EdgeGlyph { kDrawn, kDropped };

// The glyph of step fits left of right under the rule.
inline bool FitsLeftOf(const GlyphStep& step, int64_t right, EdgeGlyph rule) {
    const int64_t end = step.pen + step.advance;
    return rule == EdgeGlyph::kDrawn ? end <= right : end < right;
}

// Where a line goes: the pen's start, the right edge that cuts it and its rule, the centre line
// and the depth.
struct TextLine {
    int64_t pen;
    int64_t right;
    EdgeGlyph edge;
    int64_t centreY;
    float z;
};

// Queues text's glyphs along line up to the first that does not fit, each centred at
// pen + advance / 2 in colourOf(step).
template <class ColourOf>
void QueueTextLine(const CodePage& cp, FONTTEXSET& font, const char* text, const TextLine& line,
                   ColourOf&& colourOf) {
    WalkGlyphs(cp, font, text, line.pen, [&](const GlyphStep& s) {
        if (!FitsLeftOf(s, line.right, line.edge))
            return false;
        QueueGlyph(font, *s.glyph, s.pen + s.advance / 2, line.centreY, line.z, colourOf(s));
        return true;
    });
}

}  // namespace tavro
