#include "text/glyph_raster.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace tavro {

namespace {

constexpr uint16_t kSpace = 0x20;
constexpr uint16_t kIdeographicSpace = 0x8140;  // Shift-JIS
constexpr char16_t kUnicodeIdeographicSpace = u'\u3000';
constexpr uint8_t kFullCoverage = 64;  // GGO_GRAY8_BITMAP has 65 levels

// The bytes of a character code: the lead byte first for a two-byte one.
size_t CodeBytes(uint16_t code, char* bytes) {
    if (code > 0xFF) {
        bytes[0] = static_cast<char>(code >> 8);
        bytes[1] = static_cast<char>(code & 0xFF);
        return 2;
    }
    bytes[0] = static_cast<char>(code);
    return 1;
}

// A row past the int range lies outside every cell whichever side it is cut to, so the cut
// changes no texel.
int32_t Saturate(int64_t v) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(v, lo, hi));
}

uint32_t Outline(FontSystem& fonts, FontHandle font, const GlyphQuery& query, GlyphMetrics* gm,
                 uint32_t bufferSize, void* buffer) {
    switch (query.by) {
        case GlyphQuery::By::kBytes:
            return fonts.GlyphOutline(font, query.code, kGgoGray8Bitmap, gm, bufferSize, buffer);
        case GlyphQuery::By::kUnit:
            return fonts.GlyphOutlineW(font, static_cast<char16_t>(query.code), kGgoGray8Bitmap, gm,
                                       bufferSize, buffer);
        case GlyphQuery::By::kIndex:
            return fonts.GlyphOutlineIndex(font, static_cast<uint16_t>(query.code), kGgoGray8Bitmap,
                                           gm, bufferSize, buffer);
        case GlyphQuery::By::kNothing:
            break;
    }
    return kGdiError;
}

}  // namespace

GlyphQuery QueryGlyph(const CodePage& codePage, bool unicode, uint16_t code) {
    GlyphQuery query;
    query.columns = code > 0xFF ? 2 : 1;
    if (!unicode) {
        query.by = GlyphQuery::By::kBytes;
        query.code = code;
        query.blank = code == kSpace || code == kIdeographicSpace;
        return query;
    }
    // By Unicode value the two blanks are known by theirs: 0x8140 is the ideographic space only
    // in Shift-JIS (in 936 it is a character with ink).
    char bytes[2];
    std::u16string units;
    if (!codePage.ToUnicode(bytes, CodeBytes(code, bytes), &units) || units.size() != 1)
        return query;
    query.by = GlyphQuery::By::kUnit;
    query.code = units[0];
    query.blank = units[0] == u' ' || units[0] == kUnicodeIdeographicSpace;
    return query;
}

GlyphQuery QueryUnicodeGlyph(uint32_t value, uint16_t glyphIndex) {
    GlyphQuery query;
    query.columns = value >= 0x1100 ? 2 : 1;
    if (value > 0xFFFF) {
        query.by = GlyphQuery::By::kIndex;
        query.code = glyphIndex;
        return query;
    }
    query.by = GlyphQuery::By::kUnit;
    query.code = value;
    query.blank = value == u' ' || value == kUnicodeIdeographicSpace;
    return query;
}

GlyphRaster RasteriseGlyph(FontSystem& fonts, FontHandle font, const GlyphQuery& query) {
    GlyphRaster raster;
    GlyphMetrics gm{};
    const uint32_t size = Outline(fonts, font, query, &gm, 0, nullptr);
    bool outlined = size != kGdiError;
    if (outlined && size > 0) {
        raster.coverage.resize(size);
        outlined = Outline(fonts, font, query, &gm, size, raster.coverage.data()) != kGdiError;
    }
    TextMetrics tm{};
    const bool measured = fonts.QueryTextMetrics(font, &tm);

    raster.outlined = outlined;
    raster.cellHeight = measured ? tm.height : 0;
    // No outline, no advance from GDI: the font's average width keeps the line's layout.
    raster.advance = outlined ? gm.cellIncX : (measured ? tm.aveCharWidth * query.columns : 0);
    if (!outlined || query.blank)
        return raster;
    raster.pitch = (static_cast<size_t>(gm.blackBoxX) + 3u) & ~size_t{3};
    // GDI may report a black box larger than the bitmap it wrote (blank glyphs); only rows that
    // are in the buffer count.
    const size_t rows =
        std::min<size_t>(gm.blackBoxY, raster.pitch ? raster.coverage.size() / raster.pitch : 0);
    if (rows == 0)
        return raster;
    raster.ink.left = gm.glyphOrigin.x;
    raster.ink.top = Saturate(int64_t{tm.ascent} - gm.glyphOrigin.y);
    raster.ink.width = gm.blackBoxX;
    raster.ink.height = static_cast<uint32_t>(rows);
    return raster;
}

Rect InkInCell(const InkBox& ink, uint32_t w, uint32_t h) {
    if (ink.Empty())
        return Rect{0, 0, 0, 0};
    // 64-bit: a box reaching past the int range on either side is still cut right.
    const int64_t left = std::max<int64_t>(0, ink.left);
    const int64_t top = std::max<int64_t>(0, ink.top);
    const int64_t right = std::min<int64_t>(w, int64_t{ink.left} + ink.width);
    const int64_t bottom = std::min<int64_t>(h, int64_t{ink.top} + ink.height);
    if (right <= left || bottom <= top)
        return Rect{0, 0, 0, 0};
    return Rect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                static_cast<int32_t>(bottom)};
}

void PaintCell(const GlyphRaster& raster, uint32_t w, uint32_t h, uint8_t* bits, size_t pitch) {
    for (uint32_t row = 0; row < h; ++row)
        std::memset(bits + pitch * row, 0, 4 * size_t{w});
    // Only the part of the box inside the cell is painted, so the gutter stays clear.
    const Rect inside = InkInCell(raster.ink, w, h);
    const InkBox& ink = raster.ink;
    for (int32_t row = inside.top; row < inside.bottom; ++row) {
        auto* texels = reinterpret_cast<uint32_t*>(bits + pitch * static_cast<size_t>(row));
        const uint8_t* levels =
            raster.coverage.data() + raster.pitch * static_cast<size_t>(row - int64_t{ink.top});
        for (int32_t column = inside.left; column < inside.right; ++column) {
            const uint32_t level =
                std::min(levels[static_cast<size_t>(column - int64_t{ink.left})], kFullCoverage);
            texels[column] = (level * 255u / 65u) << 24 | 0xFFFFFFu;
        }
    }
}

}  // namespace tavro
