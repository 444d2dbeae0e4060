// A font's character map for characters past U+FFFF: GDI's outline call by character takes a
// 16-bit value, so such a character is drawn by its glyph index, found in the font's 'cmap'
// table (its format 12 or 13 subtable, the ones that reach past the basic plane).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/font_system.h"

namespace tavro {

class CharacterMap {
  public:
    // Reads a 'cmap' table; a table without a usable subtable (or malformed) maps nothing.
    static CharacterMap Parse(const uint8_t* table, size_t size);

    // The glyph index of a Unicode value, 0 (the font's missing-character glyph) when unmapped.
    uint16_t IndexOf(uint32_t value) const;
    bool Empty() const { return groups_.empty(); }

  private:
    struct Group {
        uint32_t first;
        uint32_t last;
        uint32_t glyph;  // of first
        bool same;       // format 13: every value of the group has that one glyph
    };
    std::vector<Group> groups_;  // ascending, not overlapping
};

// The 'cmap' table as GetFontData takes its tag.
constexpr uint32_t kCmapTag = 0x70616D63u;

// The character map of a GDI font, read through the port; empty when it has none.
CharacterMap ReadCharacterMap(FontSystem& fonts, FontHandle font);

}  // namespace tavro
