#include "text/glyph_outline.h"

#include <algorithm>
#include <cstring>

namespace tavro {

namespace {

constexpr uint8_t kFullCoverage = 64;

}  // namespace

std::vector<uint8_t> CellLevels(const GlyphRaster& raster, uint32_t w, uint32_t h) {
    std::vector<uint8_t> levels(size_t{w} * h, 0);
    const InkBox& ink = raster.ink;
    // The part of the box inside the cell, as PaintCell cuts it.
    const Rect inside = InkInCell(ink, w, h);
    for (int32_t row = inside.top; row < inside.bottom; ++row) {
        const uint8_t* from =
            raster.coverage.data() + raster.pitch * static_cast<size_t>(row - int64_t{ink.top});
        uint8_t* to = levels.data() + size_t{w} * static_cast<size_t>(row);
        for (int32_t column = inside.left; column < inside.right; ++column)
            to[column] =
                std::min(from[static_cast<size_t>(column - int64_t{ink.left})], kFullCoverage);
    }
    return levels;
}

std::vector<uint8_t> GrowLevels(const std::vector<uint8_t>& levels, uint32_t w, uint32_t h,
                                int32_t radius) {
    const int32_t r = std::max<int32_t>(0, radius);
    const size_t gw = size_t{w} + 2 * static_cast<size_t>(r);
    const size_t gh = size_t{h} + 2 * static_cast<size_t>(r);
    // The disc row by row: at vertical offset dy it reaches reach[|dy|] texels either side.
    int32_t reach[kMaxOutlineWidth + 1] = {};
    const int32_t rows = std::min(r, kMaxOutlineWidth);
    for (int32_t dy = 0; dy <= rows; ++dy) {
        int32_t dx = 0;
        while (dx + 1 <= r && (dx + 1) * (dx + 1) + dy * dy <= r * r + r)
            ++dx;
        reach[dy] = dx;
    }
    // Each cell row maxed over a window of every reach, on the grown grid's columns: wide[k]
    // holds the highest level within k columns either side. The disc is then the maximum over
    // its rows of these, so a texel costs one look a disc row, not one a disc texel.
    std::vector<uint8_t> wide(size_t{h} * gw * (static_cast<size_t>(rows) + 1), 0);
    auto wideAt = [&](int32_t k, size_t row) { return wide.data() + (k * size_t{h} + row) * gw; };
    for (size_t row = 0; row < h; ++row) {
        uint8_t* base = wideAt(0, row);
        std::memcpy(base + r, levels.data() + row * w, w);
        for (int32_t k = 1; k <= rows; ++k) {
            const uint8_t* narrower = wideAt(k - 1, row);
            uint8_t* out = wideAt(k, row);
            for (size_t x = 0; x < gw; ++x) {
                uint8_t m = narrower[x];
                if (x >= 1)
                    m = std::max(m, narrower[x - 1]);
                if (x + 1 < gw)
                    m = std::max(m, narrower[x + 1]);
                out[x] = m;
            }
        }
    }
    std::vector<uint8_t> grown(gw * gh, 0);
    for (size_t gy = 0; gy < gh; ++gy) {
        uint8_t* out = grown.data() + gy * gw;
        for (int32_t dy = -rows; dy <= rows; ++dy) {
            // The cell row the disc row at dy of texel row gy lies on.
            const int64_t row = static_cast<int64_t>(gy) - r + dy;
            if (row < 0 || row >= static_cast<int64_t>(h))
                continue;
            const uint8_t* in = wideAt(reach[dy < 0 ? -dy : dy], static_cast<size_t>(row));
            for (size_t x = 0; x < gw; ++x)
                out[x] = std::max(out[x], in[x]);
        }
    }
    return grown;
}

Rect LitBox(const std::vector<uint8_t>& levels, uint32_t w, uint32_t h) {
    uint32_t left = w, top = h, right = 0, bottom = 0;
    for (uint32_t row = 0; row < h; ++row) {
        const uint8_t* in = levels.data() + size_t{w} * row;
        for (uint32_t x = 0; x < w; ++x) {
            if (!in[x])
                continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, row);
            bottom = row + 1;
        }
    }
    if (right == 0)
        return Rect{0, 0, 0, 0};
    return Rect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                static_cast<int32_t>(bottom)};
}

void PaintLevels(const std::vector<uint8_t>& levels, uint32_t w, uint32_t h, uint8_t* bits,
                 size_t pitch) {
    for (uint32_t row = 0; row < h; ++row) {
        auto* texels = reinterpret_cast<uint32_t*>(bits + pitch * row);
        const uint8_t* in = levels.data() + size_t{w} * row;
        for (uint32_t x = 0; x < w; ++x)
            texels[x] = in[x] ? (in[x] * 255u / 65u) << 24 | 0xFFFFFFu : 0u;
    }
}

}  // namespace tavro
