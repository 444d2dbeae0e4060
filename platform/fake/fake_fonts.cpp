/*
 * Plays the part of GDI fonts: it hands out numbered handles, answers metric and glyph queries
 * from test settings or from arithmetic on the font height, and logs the calls. MakeFont puts a
 * font in `live`, and the outline, metrics and font data queries refuse a handle that is not
 * there, so using a deleted font fails. The three outline entry points differ in their logged name
 * and share Outline, which takes its glyph from GlyphFor. Private fonts keep their own map but
 * draw handles from the same counter.
 */
#include "platform/fake/fake_fonts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/fake/record.h"

namespace tavro::fake {

namespace {

// Rounds up to a multiple of four, the row alignment of GDI grey bitmaps: 6 becomes 8, and 8 stays
// 8.
uint32_t PaddedRow(uint32_t width) {
    return (width + 3u) & ~3u;
}

uint32_t Handle(FontHandle font) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(font));
}

// A wide face name as the fake records it: ASCII as is, anything else as \uXXXX, all in L"...".
std::string WideName(const char16_t* name) {
    std::string out = "L\"";
    for (const char16_t* p = name; *p; ++p) {
        if (*p < 0x80) {
            out.push_back(static_cast<char>(*p));
        } else {
            // Six characters and the NUL fit, since a 16-bit unit needs at most four hex digits.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(*p));
            out += hex;
        }
    }
    return out + "\"";
}

}  // namespace

FontHandle FakeFontSystem::MakeFont(const FontDesc& d) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "MakeFont(%d,%d,%d,%d,%d,%u,%u,%u,%u,%u,%u,%u,%u,", d.height,
                  d.width, d.escapement, d.orientation, d.weight, d.italic, d.underline,
                  d.strikeOut, d.charSet, d.outPrecision, d.clipPrecision, d.quality,
                  d.pitchAndFamily);
    const std::string face =
        d.wideFaceName ? WideName(d.wideFaceName) : std::string(d.faceName ? d.faceName : "null");
    // Logged before the failure check, so a refused MakeFont still shows in `calls`.
    Record(calls, [&] { return std::string(buf) + face + ")"; });
    if (makeFontFails)
        return nullptr;
    // The counter starts at 1, so a handle cannot be mistaken for the null that means failure.
    FontHandle font = reinterpret_cast<FontHandle>(nextHandle_++);
    // The name is stored before `live` refers to it. Map nodes do not move when others are added,
    // so the faceName pointer stays good as more fonts are made.
    faces[font] = d.wideFaceName || d.faceName ? face : "";
    live[font] = d;
    live[font].faceName = faces[font].c_str();
    // The caller's wide name may not outlive the call, so the pointer is dropped; `faces` has the
    // text.
    live[font].wideFaceName = nullptr;
    return font;
}

void FakeFontSystem::DeleteFont(FontHandle font) {
    Record(calls, [&] { return std::string("DeleteFont(" + std::to_string(Handle(font)) + ")"); });
    // The `faces` entry stays, so a test can still read a deleted font's name.
    live.erase(font);
}

TextMetrics FakeFontSystem::MetricsFor(int32_t fontHeight) const {
    if (metrics)
        return *metrics;
    // GDI heights may be negative, so the size is taken without its sign, and 0 means a default of
    // 16. A height of -16 gives descent 3, ascent 13 and average width 8.
    const int32_t px = fontHeight == 0 ? 16 : std::abs(fontHeight);
    TextMetrics m{};
    m.height = px;
    m.descent = px / 5;
    m.ascent = px - m.descent;
    m.aveCharWidth = (px + 1) / 2;
    m.maxCharWidth = px;
    return m;
}

FakeGlyph FakeFontSystem::GlyphFor(uint32_t code, int32_t fontHeight) const {
    const auto it = glyphs.find(code);
    if (it != glyphs.end())
        return it->second;
    const TextMetrics m = MetricsFor(fontHeight);
    FakeGlyph g;
    // For code 0x41 at height 16 the cell is 8 wide, the black box 6 by 11 and originY 12. The
    // lower limit of 1 keeps the box from being empty in tiny fonts.
    g.cellIncX = static_cast<int16_t>(code > 0xFF ? m.height : (m.height + 1) / 2);
    g.blackBoxX = static_cast<uint32_t>(g.cellIncX > 3 ? g.cellIncX - 2 : 1);
    g.blackBoxY = static_cast<uint32_t>(m.ascent > 3 ? m.ascent - 2 : 1);
    g.originX = 1;
    g.originY = m.ascent - 1;
    g.levels.resize(static_cast<size_t>(g.blackBoxX) * g.blackBoxY);
    // The remainder by 65 keeps each level within 0 to 64. The code, column and row all feed in,
    // so a swapped glyph, row or column shows up in a comparison.
    for (uint32_t j = 0; j < g.blackBoxY; ++j) {
        for (uint32_t i = 0; i < g.blackBoxX; ++i)
            g.levels[j * g.blackBoxX + i] = static_cast<uint8_t>((code * 7 + i * 3 + j * 11) % 65);
    }
    return g;
}

uint32_t FakeFontSystem::GlyphOutline(FontHandle font, uint32_t code, uint32_t format,
                                      GlyphMetrics* out, uint32_t bufferSize, void* buffer) {
    return Outline("GlyphOutline", font, code, format, out, bufferSize, buffer);
}

uint32_t FakeFontSystem::GlyphOutlineW(FontHandle font, char16_t unit, uint32_t format,
                                       GlyphMetrics* out, uint32_t bufferSize, void* buffer) {
    return Outline("GlyphOutlineW", font, unit, format, out, bufferSize, buffer);
}

uint32_t FakeFontSystem::GlyphOutlineIndex(FontHandle font, uint16_t index, uint32_t format,
                                           GlyphMetrics* out, uint32_t bufferSize, void* buffer) {
    return Outline("GlyphOutlineIndex", font, index, format, out, bufferSize, buffer);
}

uint32_t FakeFontSystem::FontData(FontHandle font, uint32_t table, uint32_t offset, void* buffer,
                                  uint32_t size) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "FontData(%u,0x%x,%u,%u,%s)", Handle(font), table, offset, size,
                  buffer ? "buffer" : "null");
    Record(calls, [&] { return std::string(buf); });
    constexpr uint32_t kCmap = 0x70616D63u;
    // An offset equal to the table size passes and leaves 0 bytes available; beyond it the
    // subtraction below would wrap round.
    if (live.find(font) == live.end() || table != kCmap || cmapTable.empty() ||
        offset > cmapTable.size())
        return kGdiError;
    const auto available = static_cast<uint32_t>(cmapTable.size() - offset);
    if (!buffer)
        return available;
    // A request past the end is cut to what is left, and the return value tells how much was
    // copied.
    const uint32_t n = size < available ? size : available;
    std::memcpy(buffer, cmapTable.data() + offset, n);
    return n;
}

uint32_t FakeFontSystem::Outline(const char* call, FontHandle font, uint32_t code, uint32_t format,
                                 GlyphMetrics* out, uint32_t bufferSize, void* buffer) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s(%u,0x%x,%u,%u,%s)", call, Handle(font), code, format,
                  bufferSize, buffer ? "buffer" : "null");
    Record(calls, [&] { return std::string(buf); });
    // Counts refused and size-only queries too, since it comes before the checks.
    ++outlineQueries;
    const auto f = live.find(font);
    if (f == live.end() || format != kGgoGray8Bitmap || !out || failingCodes.count(code))
        return kGdiError;
    const FakeGlyph g = GlyphFor(code, f->second.height);
    *out = GlyphMetrics{g.blackBoxX, g.blackBoxY, Point{g.originX, g.originY}, g.cellIncX, 0};
    // A box 6 wide and 11 high has a pitch of 8 and a size of 88 bytes, unless the glyph sets its
    // own bitmapSize.
    const uint32_t pitch = PaddedRow(g.blackBoxX);
    const uint32_t size = g.bitmapSize ? *g.bitmapSize : pitch * g.blackBoxY;
    // The usual first call of two: it fills the metrics and tells the caller how large a buffer to
    // bring.
    if (!buffer || bufferSize == 0)
        return size;
    if (bufferSize < size)
        return kGdiError;
    auto* bytes = static_cast<uint8_t*>(buffer);
    // Padding bytes hold a level no glyph has, so reading them shows.
    std::memset(bytes, 0xEE, size);
    // Stops at the last whole row that fits when bitmapSize is smaller than the box, and at the
    // end of `levels` when a test gave too few. Bytes not reached keep the 0xEE fill.
    for (uint32_t j = 0; j < g.blackBoxY && (j + 1) * pitch <= size; ++j) {
        for (uint32_t i = 0; i < g.blackBoxX && j * g.blackBoxX + i < g.levels.size(); ++i)
            bytes[j * pitch + i] = g.levels[j * g.blackBoxX + i];
    }
    return size;
}

bool FakeFontSystem::QueryTextMetrics(FontHandle font, TextMetrics* out) {
    Record(calls, [&] { return std::string("TextMetrics(" + std::to_string(Handle(font)) + ")"); });
    const auto f = live.find(font);
    if (f == live.end() || textMetricsFail || !out)
        return false;
    *out = MetricsFor(f->second.height);
    return true;
}

namespace {

// Bytes past the end read as zero, so a short string cannot cause a read out of bounds.
uint32_t BigEndian32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = at; i < at + 4; ++i)
        v = v << 8 | static_cast<uint8_t>(i < bytes.size() ? bytes[i] : 0);
    return v;
}

// How many fonts the bytes hold by their signature alone, 0 when they are none.
uint32_t FontsIn(const std::string& bytes) {
    // Twelve bytes cover the signature and the collection's font count, which sits at offset 8. A
    // collection with 00 00 00 02 there holds two fonts.
    if (bytes.size() < 12)
        return 0;
    const uint32_t tag = BigEndian32(bytes, 0);
    if (tag == 0x74746366u)  // 'ttcf'
        return BigEndian32(bytes, 8);
    return tag == 0x00010000u || tag == 0x4F54544Fu || tag == 0x74727565u ? 1 : 0;  // OTTO, true
}

}  // namespace

PrivateFontHandle FakeFontSystem::AddPrivate(const std::string& bytes, std::string what,
                                             uint32_t* fonts) {
    const uint32_t count = FontsIn(bytes);
    // A collection whose header says 0 fonts is refused like bytes that are no font. A refusal
    // uses up no handle and leaves *fonts alone.
    if (addPrivateFontFails || count == 0 || !fonts)
        return nullptr;
    auto font = reinterpret_cast<PrivateFontHandle>(nextHandle_++);
    privateFonts[font] = std::move(what);
    *fonts = count;
    return font;
}

PrivateFontHandle FakeFontSystem::AddPrivateFontFile(const char16_t* path, uint32_t* fonts) {
    const std::string name = path ? WideName(path) : "null";
    Record(calls, [&] { return "AddPrivateFontFile(" + name + ")"; });
    if (!path)
        return nullptr;
    // The path must match a key in `files` exactly, including case.
    const auto file = files.find(path);
    return file == files.end() ? nullptr : AddPrivate(file->second, name, fonts);
}

PrivateFontHandle FakeFontSystem::AddPrivateFontMemory(const void* data, uint32_t size,
                                                       uint32_t* fonts) {
    Record(calls, [&] { return "AddPrivateFontMemory(" + std::to_string(size) + ")"; });
    if (!data || size == 0)
        return nullptr;
    // The size is passed on because font data contains NUL bytes, which would otherwise end the
    // string early.
    return AddPrivate(std::string(static_cast<const char*>(data), size),
                      std::to_string(size) + " bytes", fonts);
}

void FakeFontSystem::RemovePrivateFont(PrivateFontHandle font) {
    Record(calls, [&] { return "RemovePrivateFont(" + std::to_string(Handle(font)) + ")"; });
    privateFonts.erase(font);
}

}  // namespace tavro::fake
