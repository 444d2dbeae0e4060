// A deterministic GDI font stand-in: fonts are numbered handles, every query is logged, glyph
// bitmaps and metrics are synthetic (or set per code by the test), and any query can be made to
// fail.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/font_system.h"

namespace tavro::fake {

// One glyph as GetGlyphOutlineA would describe it; levels are blackBoxX x blackBoxY grey levels
// (0 to 64), rows top first, without the row padding (the fake adds it).
struct FakeGlyph {
    uint32_t blackBoxX = 0;
    uint32_t blackBoxY = 0;
    int32_t originX = 0;
    int32_t originY = 0;
    int16_t cellIncX = 0;
    std::vector<uint8_t> levels;
    // The bitmap size GDI reports, when it differs from the padded black box (a blank glyph
    // reports 0 bytes for a 1 x 1 box).
    std::optional<uint32_t> bitmapSize;
};

class FakeFontSystem : public FontSystem {
  public:
    FontHandle MakeFont(const FontDesc& desc) override;
    void DeleteFont(FontHandle font) override;
    uint32_t GlyphOutline(FontHandle font, uint32_t code, uint32_t format, GlyphMetrics* metrics,
                          uint32_t bufferSize, void* buffer) override;
    // Logged as "GlyphOutlineW(...)"; glyphs set by code in `glyphs` are found by the unit.
    uint32_t GlyphOutlineW(FontHandle font, char16_t unit, uint32_t format, GlyphMetrics* metrics,
                           uint32_t bufferSize, void* buffer) override;
    bool QueryTextMetrics(FontHandle font, TextMetrics* metrics) override;
    // Logged as "GlyphOutlineIndex(...)"; the index stands for the code (`glyphs`, synthetic).
    uint32_t GlyphOutlineIndex(FontHandle font, uint16_t index, uint32_t format,
                               GlyphMetrics* metrics, uint32_t bufferSize, void* buffer) override;
    // Logged as "FontData(...)"; every font's 'cmap' table is `cmapTable`, none when it is empty.
    uint32_t FontData(FontHandle font, uint32_t table, uint32_t offset, void* buffer,
                      uint32_t size) override;
    // Private fonts: a file is looked up in `files`, and a file's or a block's bytes are a font
    // when they start with a TrueType, OpenType or collection signature (a collection holds the
    // number of fonts its header says, anything else one). Logged as "AddPrivateFontFile(L"...")",
    // "AddPrivateFontMemory(size)" and "RemovePrivateFont(n)".
    PrivateFontHandle AddPrivateFontFile(const char16_t* path, uint32_t* fonts) override;
    PrivateFontHandle AddPrivateFontMemory(const void* data, uint32_t size,
                                           uint32_t* fonts) override;
    void RemovePrivateFont(PrivateFontHandle font) override;

    // The glyph the fake gives for code in a font of the given CreateFontA height: from `glyphs`
    // when set there, else a synthetic one (one-byte codes half as wide as two-byte ones, every
    // level different).
    FakeGlyph GlyphFor(uint32_t code, int32_t fontHeight) const;
    TextMetrics MetricsFor(int32_t fontHeight) const;

    // Test settings.
    std::map<uint32_t, FakeGlyph> glyphs;  // per character code, in every font
    std::optional<TextMetrics> metrics;    // every font's metrics, else derived from the height
    bool makeFontFails = false;
    bool textMetricsFail = false;
    std::set<uint32_t> failingCodes;              // GlyphOutline gives kGdiError for these
    std::vector<uint8_t> cmapTable;               // the bytes of every font's 'cmap' table
    std::map<std::u16string, std::string> files;  // the files a private font may come from
    bool addPrivateFontFails = false;             // every add is refused

    // What happened.
    std::vector<std::string> calls;       // "MakeFont(...)", "DeleteFont(n)", "GlyphOutline(n,...)"
    std::map<FontHandle, FontDesc> live;  // fonts made and not deleted (faceName points into faces)
    std::map<FontHandle, std::string> faces;  // a wide one as L"..." (see MakeFont's log)
    int outlineQueries = 0;                   // GlyphOutline calls, both kinds
    // Private fonts added and not removed: L"path" for a file, "N bytes" for a block.
    std::map<PrivateFontHandle, std::string> privateFonts;

  private:
    uint32_t Outline(const char* call, FontHandle font, uint32_t code, uint32_t format,
                     GlyphMetrics* metrics, uint32_t bufferSize, void* buffer);
    PrivateFontHandle AddPrivate(const std::string& bytes, std::string what, uint32_t* fonts);
    uintptr_t nextHandle_ = 1;
};

}  // namespace tavro::fake
