// GDI fonts and grey glyph bitmaps. The adapter takes the screen DC, selects the font, makes the
// call and puts everything back, so the core sees one call per GDI query.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace tavro {

using FontHandle = void*;

// The CreateFontA arguments; with a wide face name, CreateFontW's.
struct FontDesc {
    int32_t height;
    int32_t width;
    int32_t escapement;
    int32_t orientation;
    int32_t weight;
    uint32_t italic;
    uint32_t underline;
    uint32_t strikeOut;
    uint32_t charSet;
    uint32_t outPrecision;
    uint32_t clipPrecision;
    uint32_t quality;
    uint32_t pitchAndFamily;
    const char* faceName;
    const char16_t* wideFaceName;  // when not null, the face name (NUL-terminated) instead
};

// GLYPHMETRICS.
struct GlyphMetrics {
    uint32_t blackBoxX;
    uint32_t blackBoxY;
    Point glyphOrigin;
    int16_t cellIncX;
    int16_t cellIncY;
};

// The TEXTMETRICA fields the text layout reads.
struct TextMetrics {
    int32_t height;
    int32_t ascent;
    int32_t descent;
    int32_t internalLeading;
    int32_t externalLeading;
    int32_t aveCharWidth;
    int32_t maxCharWidth;
};

// A font file or font bytes added for this process only; the adapter's own record.
using PrivateFontHandle = void*;

constexpr uint32_t kGgoGray8Bitmap = 6;
constexpr uint32_t kGdiError = 0xFFFFFFFFu;

class FontSystem {
  public:
    virtual ~FontSystem() = default;
    virtual FontHandle MakeFont(const FontDesc& desc) = 0;  // null on failure
    virtual void DeleteFont(FontHandle font) = 0;
    // GetGlyphOutlineA with the identity matrix; returns the bitmap size (with a null buffer) or
    // the bytes written, kGdiError on failure.
    virtual uint32_t GlyphOutline(FontHandle font, uint32_t code, uint32_t format,
                                  GlyphMetrics* metrics, uint32_t bufferSize, void* buffer) = 0;
    // The same by the character's UTF-16 unit (GetGlyphOutlineW).
    virtual uint32_t GlyphOutlineW(FontHandle font, char16_t unit, uint32_t format,
                                   GlyphMetrics* metrics, uint32_t bufferSize, void* buffer) = 0;
    virtual bool QueryTextMetrics(FontHandle font, TextMetrics* metrics) = 0;
    // The same by glyph index (GetGlyphOutlineW with GGO_GLYPH_INDEX), for characters past
    // U+FFFF. A port without glyph indices fails.
    virtual uint32_t GlyphOutlineIndex(FontHandle font, uint16_t index, uint32_t format,
                                       GlyphMetrics* metrics, uint32_t bufferSize, void* buffer) {
        (void)font, (void)index, (void)format, (void)metrics, (void)bufferSize, (void)buffer;
        return kGdiError;
    }
    // GetFontData: size bytes of the font's table (its tag as GetFontData takes it) from offset
    // into buffer, or with a null buffer the table's size; kGdiError on failure. A port without
    // font files fails.
    virtual uint32_t FontData(FontHandle font, uint32_t table, uint32_t offset, void* buffer,
                              uint32_t size) {
        (void)font, (void)table, (void)offset, (void)buffer, (void)size;
        return kGdiError;
    }

    // Fonts of this process only, found by face name like the system's until removed.
    // AddFontResourceExW with FR_PRIVATE: null when the file holds no font the system reads,
    // else the handle, with the number of fonts it held in *fonts.
    virtual PrivateFontHandle AddPrivateFontFile(const char16_t* path, uint32_t* fonts) = 0;
    // AddFontMemResourceEx on size bytes (the system keeps a copy of its own); as above.
    virtual PrivateFontHandle AddPrivateFontMemory(const void* data, uint32_t size,
                                                   uint32_t* fonts) = 0;
    // Takes the font's faces away again (RemoveFontResourceExW or RemoveFontMemResourceEx).
    virtual void RemovePrivateFont(PrivateFontHandle font) = 0;
};

}  // namespace tavro
