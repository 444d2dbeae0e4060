#include "text/fonts.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "draw/context.h"
#include "text/mbcs.h"

namespace tavro {

namespace {

constexpr uint32_t kSpace = 0x20;
constexpr uint32_t kIdeographicSpace = 0x8140;  // Shift-JIS
constexpr char16_t kUnicodeIdeographicSpace = u'\u3000';
constexpr uint8_t kFullCoverage = 64;  // GGO_GRAY8_BITMAP has 65 levels
// Nothing a font draws is this large; it keeps the size arithmetic far from overflow.
constexpr int32_t kMaxGlyphSide = 1 << 15;

FontDesc GlyphFontDesc(const FONTTEXSET& font, const char16_t* wideFace) {
    FontDesc d{};
    // Negated so a positive height asks for the character height, a negative one the cell.
    d.height = static_cast<int32_t>(-static_cast<int64_t>(font.height));
    d.charSet = 128;          // SHIFTJIS_CHARSET
    d.outPrecision = 7;       // OUT_TT_ONLY_PRECIS
    d.clipPrecision = 0;      // CLIP_DEFAULT_PRECIS
    d.quality = 2;            // PROOF_QUALITY
    d.pitchAndFamily = 0x31;  // FIXED_PITCH | FF_MODERN
    d.faceName = font.faceName.c_str();
    d.wideFaceName = wideFace;
    return d;
}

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

}  // namespace

// ---- FONTTEXSET ---------------------------------------------------------------------------

FONTTEXSET::FONTTEXSET(const char* face, int32_t h, int32_t v, D2DRAW* context_)
    : faceName(face),
      height(h),
      variant(v),
      context(context_),
      glyphs(new FONTTEXSINGLE*[kCodes]()) {}

FONTTEXSET::~FONTTEXSET() {
    ReleaseGlyphs();
}

bool FONTTEXSET::HasKey(const CodePage& cp, const char* face, int32_t h, int32_t v) const {
    return height == h && variant == v && MbsCompare(cp, faceName.c_str(), face) == 0;
}

void FONTTEXSET::GiveUpPages() noexcept {
    // Quads queued with a page hold it in the batch until they are drawn.
    for (GlyphPage& page : pages)
        page.texture->Release();
    pages.clear();
}

void FONTTEXSET::ReleaseGlyphs() noexcept {
    GiveUpPages();
    // Most of the 65,536 codes never got a glyph: the walk ends at the last one made, so
    // releasing a font costs what it holds (teardown releases each font twice).
    for (uint32_t code = 0; made_ > 0; ++code) {
        if (glyphs[code]) {
            delete glyphs[code];
            glyphs[code] = nullptr;
            --made_;
        }
    }
    placementFailed_ = false;
    if (font) {
        context->platform().fonts->DeleteFont(font);
        font = nullptr;
    }
}

void FONTTEXSET::DropTextures() {
    for (uint32_t code = 0, seen = 0; seen < made_; ++code) {
        if (glyphs[code]) {
            glyphs[code]->DropPlace();
            ++seen;
        }
    }
    GiveUpPages();
}

void FONTTEXSET::EndFrame() {
    placementFailed_ = false;
}

FONTTEXSINGLE* FONTTEXSET::MakeGlyph(uint16_t code) {
    FONTTEXSINGLE*& glyph = glyphs[code];
    if (!glyph) {
        glyph = new FONTTEXSINGLE;
        ++made_;
    } else if (glyph->measured && placementFailed_)
        return glyph;  // its metrics hold; the image waits for the next frame
    CreateGlyph(*glyph, code);
    return glyph;
}

bool FONTTEXSET::OpenPage(uint32_t w, uint32_t h) {
    gfx::Device* device = context->device();
    // A glyph larger than a page gets a page its own size.
    const uint32_t side = std::max(kPageSide, w);
    const uint32_t rows = std::max(kPageSide, h);
    pages.reserve(pages.size() + 1);  // before the texture exists, so a throw leaks nothing
    gfx::Texture* texture = nullptr;
    if (device->CreateTexture(side, rows, 1, gfx::kUsageDynamic, gfx::kFmtA8R8G8B8,
                              gfx::kPoolDefault, &texture) < 0 ||
        !texture) {
        return false;
    }
    GlyphPage page;
    page.texture = texture;
    page.usedWidth = page.width = side;
    page.usedHeight = page.height = rows;
    gfx::SurfaceDesc desc{};
    if (texture->GetLevelDesc(0, &desc) >= 0 && desc.width >= side && desc.height >= rows) {
        page.width = desc.width;
        page.height = desc.height;
    }
    // Every gutter texel must be transparent, so the whole page starts cleared.
    gfx::LockedRect locked{};
    if (texture->LockRect(0, &locked, nullptr, gfx::kLockDiscard) < 0 || !locked.bits ||
        locked.pitch < static_cast<int32_t>(4 * page.width)) {
        texture->Release();
        return false;
    }
    std::memset(locked.bits, 0, static_cast<size_t>(locked.pitch) * page.height);
    texture->UnlockRect(0);
    page.shelfTop = kGutter;
    page.penX = kGutter;
    pages.push_back(page);
    return true;
}

bool FONTTEXSET::FindRoom(uint32_t w, uint32_t h, Spot* spot) {
    if (!pages.empty()) {
        const GlyphPage& page = pages.back();
        const size_t index = pages.size() - 1;
        // On the open shelf, else on a new shelf below it.
        if (page.penX + w + kGutter <= page.usedWidth &&
            page.shelfTop + h + kGutter <= page.usedHeight) {
            *spot = Spot{index, page.penX, page.shelfTop, false};
            return true;
        }
        const uint32_t top = page.shelfTop + page.shelfHeight + kGutter;
        if (kGutter + w + kGutter <= page.usedWidth && top + h + kGutter <= page.usedHeight) {
            *spot = Spot{index, kGutter, top, true};
            return true;
        }
    }
    if (!OpenPage(w + 2 * kGutter, h + 2 * kGutter))
        return false;
    *spot = Spot{pages.size() - 1, kGutter, kGutter, false};
    return true;
}

void FONTTEXSET::Take(const Spot& spot, uint32_t w, uint32_t h) {
    GlyphPage& page = pages[spot.page];
    if (spot.newShelf) {
        page.shelfTop = spot.y;
        page.shelfHeight = 0;
    }
    page.penX = spot.x + w + kGutter;
    page.shelfHeight = std::max(page.shelfHeight, h);
}

void FONTTEXSET::MakeGdiFont() {
    const CodePage& cp = *context->platform().codePage;
    // With a text code page chosen, the face name and every glyph go by their Unicode values,
    // so neither depends on the system's code page; otherwise by the bytes, as the system reads
    // them.
    unicode_ = cp.Selected() != kSystemCodePage;
    std::u16string wideFace;
    if (unicode_)
        cp.ToUnicode(faceName.data(), faceName.size(), &wideFace);
    font = context->platform().fonts->MakeFont(
        GlyphFontDesc(*this, unicode_ ? wideFace.c_str() : nullptr));
}

uint32_t FONTTEXSET::Outline(uint16_t code, GlyphMetrics* metrics, uint32_t bufferSize,
                             void* buffer) const {
    FontSystem* fonts = context->platform().fonts;
    if (!unicode_)
        return fonts->GlyphOutline(font, code, kGgoGray8Bitmap, metrics, bufferSize, buffer);
    char bytes[2];
    std::u16string units;
    const CodePage& cp = *context->platform().codePage;
    if (!cp.ToUnicode(bytes, CodeBytes(code, bytes), &units) || units.size() != 1)
        return kGdiError;
    return fonts->GlyphOutlineW(font, units[0], kGgoGray8Bitmap, metrics, bufferSize, buffer);
}

bool FONTTEXSET::Blank(uint16_t code) const {
    if (!unicode_)
        return code == kSpace || code == kIdeographicSpace;
    // In a chosen page the two blanks are known by their Unicode values: 0x8140 is the
    // ideographic space only in Shift-JIS (in 936 it is a character with ink).
    char bytes[2];
    std::u16string units;
    const CodePage& cp = *context->platform().codePage;
    return cp.ToUnicode(bytes, CodeBytes(code, bytes), &units) && units.size() == 1 &&
           (units[0] == u' ' || units[0] == kUnicodeIdeographicSpace);
}

void FONTTEXSET::CreateGlyph(FONTTEXSINGLE& glyph, uint16_t code) {
    glyph.DropPlace();
    FontSystem* fonts = context->platform().fonts;
    if (!font)
        MakeGdiFont();
    if (!font) {
        // No font to ask: an empty glyph, tried again on the next miss of another code only.
        glyph.advance = glyph.cellHeight = 0;
        glyph.measured = true;
        glyph.stale = false;
        return;
    }

    GlyphMetrics gm{};
    const uint32_t size = Outline(code, &gm, 0, nullptr);
    bool outlined = size != kGdiError;
    std::vector<uint8_t> grey;
    if (outlined && size > 0) {
        grey.resize(size);
        outlined = Outline(code, &gm, size, grey.data()) != kGdiError;
    }
    TextMetrics tm{};
    const bool measured = fonts->QueryTextMetrics(font, &tm);

    glyph.cellHeight = measured ? tm.height : 0;
    if (outlined) {
        glyph.advance = gm.cellIncX;
    } else {
        // No outline, no advance from GDI: the font's average width keeps the line's layout.
        glyph.advance = measured ? tm.aveCharWidth * (code > 0xFF ? 2 : 1) : 0;
    }
    glyph.measured = true;

    const int32_t quadWidth = EvenUp(glyph.advance);
    const int32_t quadRows = EvenUp(glyph.cellHeight);
    if (!outlined || !context->device() || quadWidth <= 0 || quadRows <= 0 ||
        quadWidth > kMaxGlyphSide || quadRows > kMaxGlyphSide) {
        glyph.stale = false;  // nothing to draw, now or later
        return;
    }
    // The image is the quad's size: every texel a quad samples.
    const auto w = static_cast<uint32_t>(quadWidth);
    const auto h = static_cast<uint32_t>(quadRows);

    Spot spot{};
    if (placementFailed_ || !FindRoom(w, h, &spot)) {
        placementFailed_ = true;  // stale: made again in a later frame
        return;
    }
    GlyphPage& page = pages[spot.page];
    const Rect area{static_cast<int32_t>(spot.x), static_cast<int32_t>(spot.y),
                    static_cast<int32_t>(spot.x + w), static_cast<int32_t>(spot.y + h)};
    gfx::LockedRect locked{};
    // No discard: the page's other glyphs stay.
    if (page.texture->LockRect(0, &locked, &area, 0) < 0 || !locked.bits ||
        locked.pitch < static_cast<int32_t>(4 * w)) {
        placementFailed_ = true;
        return;
    }
    auto* bits = static_cast<uint8_t*>(locked.bits);
    const size_t pitch = static_cast<size_t>(locked.pitch);
    for (uint32_t row = 0; row < h; ++row)
        std::memset(bits + pitch * row, 0, 4 * size_t{w});

    if (!Blank(code) && !grey.empty()) {
        const size_t rowBytes = (static_cast<size_t>(gm.blackBoxX) + 3u) & ~size_t{3};
        // GDI may report a black box larger than the bitmap it wrote (blank glyphs); only rows
        // that are in the buffer are read.
        const size_t rows = std::min<size_t>(gm.blackBoxY, rowBytes ? grey.size() / rowBytes : 0);
        const int64_t top = static_cast<int64_t>(tm.ascent) - gm.glyphOrigin.y;
        for (size_t j = 0; j < rows; ++j) {
            const int64_t row = top + static_cast<int64_t>(j);
            if (row < 0 || row >= quadRows)
                continue;  // outside the glyph's place: the gutter stays clear
            auto* texels = reinterpret_cast<uint32_t*>(bits + pitch * static_cast<size_t>(row));
            const uint8_t* levels = grey.data() + j * rowBytes;
            for (size_t i = 0; i < gm.blackBoxX; ++i) {
                const int64_t column = gm.glyphOrigin.x + static_cast<int64_t>(i);
                if (column < 0 || column >= quadWidth)
                    continue;
                const uint32_t level = std::min(levels[i], kFullCoverage);
                texels[column] = (level * 255u / 65u) << 24 | 0xFFFFFFu;
            }
        }
    }
    page.texture->UnlockRect(0);
    Take(spot, w, h);

    glyph.texture = page.texture;
    glyph.width = page.width;
    glyph.height = page.height;
    glyph.x = spot.x;
    glyph.y = spot.y;
    glyph.stale = false;
}

// ---- FONTTEXSETLIST -----------------------------------------------------------------------

FONTTEXSETLIST::~FONTTEXSETLIST() {
    ReleaseAllFonts();
    current = nullptr;
    while (released) {
        FONTTEXSET* following = released->next;
        delete released;
        released = following;
    }
}

FONTTEXSET* FONTTEXSETLIST::FindFont(const char* face, int32_t h, int32_t v) const {
    for (FONTTEXSET* f = head; f; f = f->next) {
        if (f->HasKey(cp_, face, h, v))
            return f;
    }
    return nullptr;
}

FONTTEXSET* FONTTEXSETLIST::SelectFont(D2DRAW* context, const char* face, int32_t h, int32_t v) {
    FONTTEXSET* font = FindFont(face, h, v);
    if (!font) {
        // A released record of the same key comes back instead of a new one, so registering
        // and releasing a font over and over does not pile up records.
        for (FONTTEXSET** link = &released; *link; link = &(*link)->next) {
            if ((*link)->HasKey(cp_, face, h, v) && (*link)->context == context) {
                font = *link;
                *link = font->next;
                break;
            }
        }
        if (!font)
            font = new FONTTEXSET(face, h, v, context);
        font->next = head;
        head = font;
    }
    current = font;
    return font;
}

void FONTTEXSETLIST::Retire(FONTTEXSET* font) {
    font->ReleaseGlyphs();
    font->next = released;
    released = font;
}

void FONTTEXSETLIST::ReleaseFont(const char* face, int32_t h, int32_t v) {
    for (FONTTEXSET** link = &head; *link; link = &(*link)->next) {
        if ((*link)->HasKey(cp_, face, h, v)) {
            FONTTEXSET* font = *link;
            *link = font->next;
            Retire(font);
            return;
        }
    }
}

void FONTTEXSETLIST::ReleaseAllFonts() {
    while (head) {
        FONTTEXSET* font = head;
        head = font->next;
        Retire(font);
    }
    current = nullptr;
}

void FONTTEXSETLIST::DropTextures() {
    for (FONTTEXSET* f = head; f; f = f->next)
        f->DropTextures();
    for (FONTTEXSET* f = released; f; f = f->next)
        f->DropTextures();
}

void FONTTEXSETLIST::EndFrame() {
    for (FONTTEXSET* f = head; f; f = f->next)
        f->EndFrame();
    for (FONTTEXSET* f = released; f; f = f->next)
        f->EndFrame();
}

}  // namespace tavro
