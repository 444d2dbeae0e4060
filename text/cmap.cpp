/*
 * Turns a font's 'cmap' bytes into a sorted list of code ranges and looks up glyph indices in it.
 * ReadCharacterMap fetches the bytes through the font port, Parse checks offsets and counts
 * against the size before reading, and IndexOf searches the result. A failed fetch or a table with
 * no usable subtable leaves the map empty, so lookups give 0.
 */
#include "text/cmap.h"

#include <algorithm>

#include "text/font_bytes.h"

namespace tavro {

namespace {

constexpr uint32_t kMaxTableBytes = 64u << 20;  // no real character map comes near

// Whether (platform, encoding) is a full-repertoire Unicode subtable.
bool FullUnicode(uint16_t platform, uint16_t encoding) {
    return (platform == 3 && encoding == 10) || (platform == 0 && (encoding == 4 || encoding == 6));
}

}  // namespace

CharacterMap CharacterMap::Parse(const uint8_t* table, size_t size) {
    CharacterMap map;
    if (!table || size < 4)
        return map;
    const size_t records = ReadBe16(table + 2);
    for (size_t r = 0; r < records && 4 + 8 * (r + 1) <= size; ++r) {
        const uint8_t* record = table + 4 + 8 * r;
        const size_t offset = ReadBe32(record + 4);
        if (!FullUnicode(ReadBe16(record), ReadBe16(record + 2)) || offset > size ||
            size - offset < 16)
            continue;
        const uint8_t* sub = table + offset;
        const uint16_t format = ReadBe16(sub);
        if (format != 12 && format != 13)
            continue;
        const size_t groups = ReadBe32(sub + 12);
        // Dividing avoids the overflow a huge count could cause in a product, and the test
        // precedes the reserve. With 40 bytes from offset to end, (40 - 16) / 12 allows 2 groups.
        if (groups > (size - offset - 16) / 12)
            continue;
        std::vector<Group> read;
        read.reserve(groups);
        for (size_t g = 0; g < groups; ++g) {
            const uint8_t* p = sub + 16 + 12 * g;
            const Group group{ReadBe32(p), ReadBe32(p + 4), ReadBe32(p + 8), format == 13};
            // Groups must ascend without overlapping: a table breaking that is not trusted.
            if (group.last < group.first || (!read.empty() && group.first <= read.back().last)) {
                // Emptied, so the check below fails and the next record is tried.
                read.clear();
                break;
            }
            read.push_back(group);
        }
        if (!read.empty()) {
            map.groups_ = std::move(read);
            return map;
        }
    }
    return map;
}

uint16_t CharacterMap::IndexOf(uint32_t value) const {
    // The first group starting past value; only the one before it can hold value.
    const auto after =
        std::upper_bound(groups_.begin(), groups_.end(), value,
                         [](uint32_t v, const Group& group) { return v < group.first; });
    if (after == groups_.begin())
        return 0;
    const Group& group = *(after - 1);
    if (value > group.last)
        return 0;
    // Summed in 64 bits so a large glyph number cannot wrap into a valid index. For first 0x1D538
    // and glyph 900, 0x1D539 gives 901.
    const uint64_t glyph = group.same ? group.glyph : uint64_t{group.glyph} + (value - group.first);
    return glyph <= 0xFFFF ? static_cast<uint16_t>(glyph) : 0;  // GDI's indices are 16-bit
}

CharacterMap ReadCharacterMap(FontSystem& fonts, FontHandle font) {
    const uint32_t size = fonts.FontData(font, kCmapTag, 0, nullptr, 0);
    if (size == kGdiError || size == 0 || size > kMaxTableBytes)
        return CharacterMap{};
    std::vector<uint8_t> table(size);
    const uint32_t got = fonts.FontData(font, kCmapTag, 0, table.data(), size);
    if (got == kGdiError || got > size)
        return CharacterMap{};
    return CharacterMap::Parse(table.data(), got);
}

}  // namespace tavro
