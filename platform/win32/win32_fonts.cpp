// Each query borrows the screen DC for itself: take it, select the font, ask, select the previous
// object back and give the DC up.
#include "platform/win32/win32_fonts.h"

#include <windows.h>

#include <memory>
#include <string>

namespace tavro::win32 {

namespace {

// The screen DC with a font selected, for the life of the object.
class ScreenFontDc {
  public:
    // Without a DC nothing is selected and previous_ stays null, so ok() is false and the
    // destructor has nothing to undo.
    explicit ScreenFontDc(FontHandle font) : dc_(GetDC(nullptr)) {
        if (dc_)
            previous_ = SelectObject(dc_, static_cast<HFONT>(font));
    }
    // The old object goes back before the DC is released. A font still selected into a DC cannot
    // be deleted, so a skipped restore could make a later DeleteFont fail.
    ~ScreenFontDc() {
        if (dc_) {
            if (previous_ && previous_ != HGDI_ERROR)
                SelectObject(dc_, previous_);
            ReleaseDC(nullptr, dc_);
        }
    }
    // A copy would restore and release the same DC a second time.
    ScreenFontDc(const ScreenFontDc&) = delete;
    ScreenFontDc& operator=(const ScreenFontDc&) = delete;
    // False when there is no DC or the font could not be selected (GDI would use another font).
    bool ok() const { return dc_ && previous_ && previous_ != HGDI_ERROR; }
    HDC get() const { return dc_; }

  private:
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

}  // namespace

// A wide face name takes precedence over the narrow one. The cast holds because wchar_t is 16 bits
// on Windows, like char16_t. The caller owns the font and gives it back through DeleteFont.
FontHandle Win32FontSystem::MakeFont(const FontDesc& d) {
    if (d.wideFaceName) {
        return CreateFontW(d.height, d.width, d.escapement, d.orientation, d.weight, d.italic,
                           d.underline, d.strikeOut, d.charSet, d.outPrecision, d.clipPrecision,
                           d.quality, d.pitchAndFamily,
                           reinterpret_cast<const wchar_t*>(d.wideFaceName));
    }
    // The narrow name is read in the process's ANSI code page.
    return CreateFontA(d.height, d.width, d.escapement, d.orientation, d.weight, d.italic,
                       d.underline, d.strikeOut, d.charSet, d.outPrecision, d.clipPrecision,
                       d.quality, d.pitchAndFamily, d.faceName);
}

void Win32FontSystem::DeleteFont(FontHandle font) {
    DeleteObject(static_cast<HFONT>(font));
}

namespace {

// One glyph query through getOutline (GetGlyphOutlineA or W) with the identity matrix.
template <class GetOutline>
uint32_t QueryOutline(FontHandle font, UINT code, uint32_t format, GlyphMetrics* metrics,
                      uint32_t bufferSize, void* buffer, GetOutline getOutline) {
    // Refused before a DC is taken; the metrics stay untouched on this path and when the font
    // cannot be selected.
    if (!font || !metrics)
        return kGdiError;
    ScreenFontDc dc(font);
    if (!dc.ok())
        return kGdiError;
    // Each entry is a fixed-point number with a whole part in `value` and a fraction; 1 on the
    // diagonal and zero elsewhere leaves the glyph unscaled and unturned.
    MAT2 identity{};
    identity.eM11.value = 1;
    identity.eM22.value = 1;
    GLYPHMETRICS gm{};
    // With no buffer GDI returns the bytes needed for a bitmap or outline format, so a caller can
    // ask for the size first and for the data second.
    const DWORD result = getOutline(dc.get(), code, format, &gm, bufferSize, buffer, &identity);
    // Copied whatever the result was, so look at the return value before trusting the metrics: gm
    // starts zeroed and a failed query may leave it so.
    metrics->blackBoxX = gm.gmBlackBoxX;
    metrics->blackBoxY = gm.gmBlackBoxY;
    metrics->glyphOrigin = Point{gm.gmptGlyphOrigin.x, gm.gmptGlyphOrigin.y};
    metrics->cellIncX = gm.gmCellIncX;
    metrics->cellIncY = gm.gmCellIncY;
    return result;
}

}  // namespace

// The code is a character in the font's ANSI character set; a double-byte one carries its lead
// byte in the high byte, so 82 A0 is passed as 0x82A0.
uint32_t Win32FontSystem::GlyphOutline(FontHandle font, uint32_t code, uint32_t format,
                                       GlyphMetrics* metrics, uint32_t bufferSize, void* buffer) {
    return QueryOutline(font, code, format, metrics, bufferSize, buffer, GetGlyphOutlineA);
}

// Takes a single UTF-16 unit, so a character past U+FFFF cannot be asked for here; its glyph can
// be reached through GlyphOutlineIndex.
uint32_t Win32FontSystem::GlyphOutlineW(FontHandle font, char16_t unit, uint32_t format,
                                        GlyphMetrics* metrics, uint32_t bufferSize, void* buffer) {
    return QueryOutline(font, unit, format, metrics, bufferSize, buffer, GetGlyphOutlineW);
}

uint32_t Win32FontSystem::GlyphOutlineIndex(FontHandle font, uint16_t index, uint32_t format,
                                            GlyphMetrics* metrics, uint32_t bufferSize,
                                            void* buffer) {
    // The added flag makes GDI take the code as a glyph number of this font, with no character
    // mapping; the caller's other format bits are kept.
    return QueryOutline(font, index, format | GGO_GLYPH_INDEX, metrics, bufferSize, buffer,
                        GetGlyphOutlineW);
}

// The table is the four-byte tag in file order read as a little-endian number: "head" is
// 0x64616568. Table 0 means the font file from its start.
uint32_t Win32FontSystem::FontData(FontHandle font, uint32_t table, uint32_t offset, void* buffer,
                                   uint32_t size) {
    if (!font)
        return kGdiError;
    ScreenFontDc dc(font);
    if (!dc.ok())
        return kGdiError;
    // Without a buffer the size is forced to 0, which makes GetFontData return the number of bytes
    // available instead of copying.
    const DWORD n = GetFontData(dc.get(), table, offset, buffer, buffer ? size : 0);
    return n == GDI_ERROR ? kGdiError : n;
}

bool Win32FontSystem::QueryTextMetrics(FontHandle font, TextMetrics* metrics) {
    if (!font || !metrics)
        return false;
    // The screen DC's default mapping makes one logical unit one pixel, so the metrics are in
    // pixels. The ANSI call is enough because only numeric fields are kept, none of the character
    // ones.
    ScreenFontDc dc(font);
    TEXTMETRICA tm{};
    if (!dc.ok() || !GetTextMetricsA(dc.get(), &tm))
        return false;
    *metrics =
        TextMetrics{tm.tmHeight,          tm.tmAscent,       tm.tmDescent,     tm.tmInternalLeading,
                    tm.tmExternalLeading, tm.tmAveCharWidth, tm.tmMaxCharWidth};
    return true;
}

namespace {

// What a private font is removed by: the full path it was added with, or the memory font's
// handle.
struct PrivateFont {
    // Only one of the two is set; a null `memory` marks a font added from a file.
    std::wstring path;
    HANDLE memory = nullptr;
};

}  // namespace

PrivateFontHandle Win32FontSystem::AddPrivateFontFile(const char16_t* path, uint32_t* fonts) {
    if (!path || !*path || !fonts)
        return nullptr;
    // Removed by its full name, so a change of the current directory in between cannot keep
    // the font in the process.
    const auto* name = reinterpret_cast<const wchar_t*>(path);
    // This first call returns the room needed with the NUL, the second the length without it: for
    // C:\f.ttf they are 9 and 8.
    const DWORD needed = GetFullPathNameW(name, 0, nullptr, nullptr);
    if (needed == 0)
        return nullptr;
    // Allocated before the font is added, so running out of memory cannot leave a font installed
    // that nobody can remove.
    auto record = std::make_unique<PrivateFont>();
    record->path.resize(needed);
    const DWORD length = GetFullPathNameW(name, needed, &record->path[0], nullptr);
    // A length that does not fit means the full path grew between the two calls, as it can when
    // the current directory changes, and the buffer was not filled.
    if (length == 0 || length >= needed)
        return nullptr;
    record->path.resize(length);
    const int added = AddFontResourceExW(record->path.c_str(), FR_PRIVATE, nullptr);
    if (added <= 0)
        return nullptr;
    *fonts = static_cast<uint32_t>(added);
    // Ownership passes to the handle; RemovePrivateFont takes it back and frees the record.
    return record.release();
}

PrivateFontHandle Win32FontSystem::AddPrivateFontMemory(const void* data, uint32_t size,
                                                        uint32_t* fonts) {
    if (!data || size == 0 || !fonts)
        return nullptr;
    auto record = std::make_unique<PrivateFont>();
    DWORD count = 0;
    // Windows makes its own copy of the data, so the caller may free its block after this returns.
    // Such a font is private to the process without a flag.
    record->memory = AddFontMemResourceEx(const_cast<void*>(data), size, nullptr, &count);
    if (!record->memory)
        return nullptr;
    *fonts = count;
    return record.release();
}

void Win32FontSystem::RemovePrivateFont(PrivateFontHandle font) {
    // The record is freed on return even when Windows refuses the removal, so a handle may be
    // passed here only once. Null does nothing.
    std::unique_ptr<PrivateFont> record(static_cast<PrivateFont*>(font));
    if (!record)
        return;
    // The removal has to mirror the addition: by handle for a memory font, otherwise by the same
    // path and the same FR_PRIVATE flag.
    if (record->memory)
        RemoveFontMemResourceEx(record->memory);
    else
        RemoveFontResourceExW(record->path.c_str(), FR_PRIVATE, nullptr);
}

}  // namespace tavro::win32
