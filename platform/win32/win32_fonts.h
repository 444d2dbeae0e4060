// GDI32 behind the font port.
#pragma once

#include "platform/font_system.h"

namespace tavro::win32 {

// Keeps no fields, so nothing here remembers which fonts exist: the caller holds each handle from
// MakeFont and the AddPrivateFont methods and gives it back through DeleteFont or
// RemovePrivateFont.
class Win32FontSystem : public FontSystem {
  public:
    FontHandle MakeFont(const FontDesc& desc) override;
    void DeleteFont(FontHandle font) override;
    uint32_t GlyphOutline(FontHandle font, uint32_t code, uint32_t format, GlyphMetrics* metrics,
                          uint32_t bufferSize, void* buffer) override;
    // One UTF-16 unit is all that fits, so a character above U+FFFF, which needs a surrogate pair,
    // cannot be asked for in a single call.
    uint32_t GlyphOutlineW(FontHandle font, char16_t unit, uint32_t format, GlyphMetrics* metrics,
                           uint32_t bufferSize, void* buffer) override;
    bool QueryTextMetrics(FontHandle font, TextMetrics* metrics) override;
    uint32_t GlyphOutlineIndex(FontHandle font, uint16_t index, uint32_t format,
                               GlyphMetrics* metrics, uint32_t bufferSize, void* buffer) override;
    uint32_t FontData(FontHandle font, uint32_t table, uint32_t offset, void* buffer,
                      uint32_t size) override;
    PrivateFontHandle AddPrivateFontFile(const char16_t* path, uint32_t* fonts) override;
    PrivateFontHandle AddPrivateFontMemory(const void* data, uint32_t size,
                                           uint32_t* fonts) override;
    void RemovePrivateFont(PrivateFontHandle font) override;
};

}  // namespace tavro::win32
