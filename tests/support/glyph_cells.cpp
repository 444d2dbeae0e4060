/*
 * Turns textured quads back into whole glyph cells. Each quad's first texture coordinate is
 * matched against the ink corners of the font's glyphs, and the glyph found supplies the margins
 * by which the quad is widened. Untextured quads are dropped and the order of the rest is kept.
 */
#include "tests/support/glyph_cells.h"

namespace tavro::test {

namespace {

// Both terms become float before the sum, so a negative offset cannot wrap in unsigned arithmetic.
// Texel 32 with offset 3 in a 256 wide texture gives 35 / 256.
float Texel(uint32_t at, int32_t offset, uint32_t size) {
    return (static_cast<float>(at) + static_cast<float>(offset)) / static_cast<float>(size);
}

}  // namespace

const FONTTEXSINGLE* GlyphSampledBy(const DrawnQuad& q, const FONTTEXSET& font) {
    if (!q.texture)
        return nullptr;
    // Glyphs have places of their own: at most one starts at the quad's first texel.
    const FONTTEXSINGLE* found = nullptr;
    font.glyphs.ForEach([&](const FONTTEXSINGLE* g) {
        // The comparison is exact, without tolerance: a coordinate computed or rounded differently
        // finds no glyph.
        if (g->texture == q.texture && q.v[0].u == Texel(g->x, g->inkCell.left, g->width) &&
            q.v[0].v == Texel(g->y, g->inkCell.top, g->height))
            found = g;
    });
    return found;
}

std::vector<DrawnQuad> GlyphCells(const std::vector<DrawnQuad>& quads, const FONTTEXSET& font) {
    std::vector<DrawnQuad> cells;
    for (const DrawnQuad& q : quads) {
        if (!q.texture)
            continue;
        DrawnQuad cell = q;
        const FONTTEXSINGLE* g = GlyphSampledBy(q, font);
        if (g) {
            const float w = static_cast<float>(EvenUp(g->advance));
            const float h = static_cast<float>(EvenUp(g->cellHeight));
            // The quad spans the ink's texels: so many pixels per texel.
            const Rect& ink = g->inkCell;
            // With ink from 3 to 11 drawn 16 pixels wide from x = 106, sx is 2 and the cell starts
            // at 106 - 3 * 2 = 100.
            const float sx = (q.v[2].x - q.v[0].x) / static_cast<float>(ink.right - ink.left);
            const float sy = (q.v[2].y - q.v[0].y) / static_cast<float>(ink.bottom - ink.top);
            const float firstX = static_cast<float>(ink.left), firstY = static_cast<float>(ink.top);
            const float left = q.v[0].x - firstX * sx, top = q.v[0].y - firstY * sy;
            const float right = left + w * sx, bottom = top + h * sy;
            // Corners run clockwise from the top left.
            const float xs[4] = {left, right, right, left};
            const float ys[4] = {top, top, bottom, bottom};
            const float uLeft = Texel(g->x, 0, g->width);
            const float uRight = Texel(g->x, EvenUp(g->advance), g->width);
            for (int k = 0; k < 4; ++k) {
                cell.v[k].x = xs[k];
                cell.v[k].y = ys[k];
                cell.v[k].u = k == 0 || k == 3 ? uLeft : uRight;
                cell.v[k].v = k < 2 ? Texel(g->y, 0, g->height)
                                    : Texel(g->y, EvenUp(g->cellHeight), g->height);
            }
        }
        cells.push_back(cell);
    }
    return cells;
}

}  // namespace tavro::test
