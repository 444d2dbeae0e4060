/*
 * Measures fonts given as bytes, hands files and memory fonts to the system, and keeps the handles
 * so they can be given back. Both ways of adding end in Keep, which records the font and has the
 * glyphs remade. The destructor walks the same list backwards.
 */
#include "text/private_fonts.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "draw/context.h"
#include "text/font_bytes.h"
#include "text/text_draw.h"

namespace tavro {

namespace {

// The address of this constant is the private fonts' kind on the context's informed list.
constexpr char kPrivateFontsKind = 0;

constexpr uint32_t kTrueType = 0x00010000u;
constexpr uint32_t kOpenType = 0x4F54544Fu;    // 'OTTO': CFF outlines
constexpr uint32_t kAppleType = 0x74727565u;   // 'true'
constexpr uint32_t kCollection = 0x74746366u;  // 'ttcf'

// The end of the font whose table directory starts at `at`: the furthest table end, 0 when the
// directory or a table lies past size.
uint64_t FontEnd(const uint8_t* data, uint64_t size, uint64_t at) {
    if (at + 12 > size)
        return 0;
    const uint32_t tag = ReadBe32(data + at);
    if (tag != kTrueType && tag != kOpenType && tag != kAppleType)
        return 0;
    const uint32_t tables = ReadBe16(data + at + 4);
    // The table directory is a 12-byte header and 16 bytes a table, so 10 tables at offset 0 end
    // at 172. This is checked against size before any record is read.
    uint64_t end = at + 12 + uint64_t{16} * tables;
    if (tables == 0 || end > size)
        return 0;
    for (uint32_t i = 0; i < tables; ++i) {
        const uint8_t* record = data + at + 12 + 16 * uint64_t{i};
        // A record holds the table's offset at byte 8 and its length at byte 12. The offset counts
        // from the start of data, not from `at`, also inside a collection. Adding in 64 bits keeps
        // two large values from wrapping below size.
        const uint64_t tableEnd = uint64_t{ReadBe32(record + 8)} + ReadBe32(record + 12);
        if (tableEnd > size)
            return 0;
        end = std::max(end, tableEnd);
    }
    return end;
}

}  // namespace

size_t FontDataLength(const uint8_t* data, size_t size) {
    if (!data || size < 12)
        return 0;
    uint64_t end = 0;
    if (ReadBe32(data) == kCollection) {
        const uint32_t fonts = ReadBe32(data + 8);
        // A collection starts with 12 bytes, the font count in the last four, then a 4-byte offset
        // for each font.
        end = 12 + uint64_t{4} * fonts;
        if (fonts == 0 || end > size)
            return 0;
        for (uint32_t i = 0; i < fonts; ++i) {
            const uint64_t fontEnd = FontEnd(data, size, ReadBe32(data + 12 + 4 * uint64_t{i}));
            if (fontEnd == 0)
                return 0;
            // Fonts of a collection may share tables, so the furthest end is taken rather than a
            // sum of lengths.
            end = std::max(end, fontEnd);
        }
    } else {
        end = FontEnd(data, size, 0);
    }
    // The last table's padding to four bytes, when it is there.
    const uint64_t padded = (end + 3) & ~uint64_t{3};
    // An end of 1001 becomes 1004 when size is at least 1004, and stays 1001 when size is 1002. A
    // failed measurement stays 0.
    return static_cast<size_t>(end != 0 && padded <= size ? padded : end);
}

PrivateFonts* PrivateFontsOf(D2DRAW& context) {
    if (D2DRAWINFORMED* found = context.informed().Find(&kPrivateFontsKind))
        return static_cast<PrivateFonts*>(found);
    return new (std::nothrow) PrivateFonts(&context);  // its constructor links it in
}

PrivateFonts::PrivateFonts(D2DRAW* owner_) : D2DRAWINFORMED(owner_, &kPrivateFontsKind) {}

PrivateFonts::~PrivateFonts() {
    // The system is reached through the owner, so the context's platform must still exist when
    // this runs.
    FontSystem& system = *owner->platform().fonts;
    for (auto it = added_.rbegin(); it != added_.rend(); ++it)
        system.RemovePrivateFont(it->handle);
}

uint32_t PrivateFonts::AddFile(const char* path) {
    if (!path || !*path)
        return 0;
    std::u16string wide;
    if (!owner->platform().codePage->ToUnicode(path, std::strlen(path), &wide) || wide.empty())
        return 0;
    // Paths match only when their UTF-16 units are equal, so another spelling of the same file is
    // added as a new font.
    for (const Added& a : added_) {
        if (!a.path.empty() && a.path == wide)
            return a.fonts;
    }
    added_.reserve(added_.size() + 1);  // keeping what the system took cannot fail
    uint32_t fonts = 0;
    PrivateFontHandle handle = owner->platform().fonts->AddPrivateFontFile(wide.c_str(), &fonts);
    return handle ? Keep(handle, std::move(wide), fonts) : 0;
}

uint32_t PrivateFonts::AddMemory(const void* data, uint32_t size) {
    const size_t length = FontDataLength(static_cast<const uint8_t*>(data), size);
    if (length == 0)
        return 0;
    // Room is made before the system takes the font: an allocation that throws here leaves no
    // handle without a record.
    added_.reserve(added_.size() + 1);
    uint32_t fonts = 0;
    PrivateFontHandle handle =
        owner->platform().fonts->AddPrivateFontMemory(data, static_cast<uint32_t>(length), &fonts);
    return handle ? Keep(handle, std::u16string(), fonts) : 0;
}

uint32_t PrivateFonts::Keep(PrivateFontHandle handle, std::u16string path, uint32_t fonts) {
    // A handle can come with no fonts in it. It is given back at once, and no glyph is remade.
    if (fonts == 0) {
        owner->platform().fonts->RemovePrivateFont(handle);
        return 0;
    }
    added_.push_back(Added{handle, std::move(path), fonts});
    // This makes the text drawer if there is none yet. When it cannot be allocated, the font is
    // still kept and its count returned.
    if (D2TEXTDRAW* text = TextDrawOf(*owner))
        text->fonts.RemakeGlyphs();
    return fonts;
}

}  // namespace tavro
