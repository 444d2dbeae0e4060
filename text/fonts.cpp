#include "text/fonts.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "draw/context.h"
#include "text/mbcs.h"

namespace tavro {

namespace {

constexpr uint32_t kSpace = 0x20;
constexpr uint32_t kIdeographicSpace = 0x8140;  // Shift-JIS
constexpr uint8_t kFullCoverage = 64;           // GGO_GRAY8_BITMAP has 65 levels
// Nothing a font draws is this large; it keeps the size arithmetic far from overflow.
constexpr int32_t kMaxGlyphSide = 1 << 15;

FontDesc GlyphFontDesc(const FONTTEXSET& font) {
    FontDesc d{};
    // Negated so a positive height asks for the character height, a negative one the cell.
    d.height = static_cast<int32_t>(-static_cast<int64_t>(font.height));
    d.charSet = 128;          // SHIFTJIS_CHARSET
    d.outPrecision = 7;       // OUT_TT_ONLY_PRECIS
    d.clipPrecision = 0;      // CLIP_DEFAULT_PRECIS
    d.quality = 2;            // PROOF_QUALITY
    d.pitchAndFamily = 0x31;  // FIXED_PITCH | FF_MODERN
    d.faceName = font.faceName.c_str();
    return d;
}

}  // namespace

void FONTTEXSINGLE::DropTexture() {
    Reset();
    stale = true;
}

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

void FONTTEXSET::ReleaseGlyphs() {
    for (uint32_t code = 0; code < kCodes; ++code) {
        delete glyphs[code];
        glyphs[code] = nullptr;
    }
    if (font) {
        context->platform().fonts->DeleteFont(font);
        font = nullptr;
    }
}

void FONTTEXSET::DropTextures() {
    for (uint32_t code = 0; code < kCodes; ++code) {
        if (glyphs[code])
            glyphs[code]->DropTexture();
    }
}

FONTTEXSINGLE* FONTTEXSET::MakeGlyph(uint16_t code) {
    FONTTEXSINGLE*& glyph = glyphs[code];
    if (!glyph)
        glyph = new FONTTEXSINGLE;
    CreateGlyph(*glyph, code);
    return glyph;
}

void FONTTEXSET::CreateGlyph(FONTTEXSINGLE& glyph, uint16_t code) {
    glyph.DropTexture();
    FontSystem* fonts = context->platform().fonts;
    if (!font)
        font = fonts->MakeFont(GlyphFontDesc(*this));
    if (!font) {
        // No font to ask: an empty glyph, tried again on the next miss of another code only.
        glyph.advance = glyph.cellHeight = 0;
        glyph.stale = false;
        return;
    }

    GlyphMetrics gm{};
    const uint32_t size = fonts->GlyphOutline(font, code, kGgoGray8Bitmap, &gm, 0, nullptr);
    bool outlined = size != kGdiError;
    std::vector<uint8_t> grey;
    if (outlined && size > 0) {
        grey.resize(size);
        outlined =
            fonts->GlyphOutline(font, code, kGgoGray8Bitmap, &gm, size, grey.data()) != kGdiError;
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
    // Whatever happens below, this glyph is settled until its font or the device lets go.
    glyph.stale = false;

    const int32_t texWidth = EvenUp(glyph.advance);
    const int32_t cellRows = EvenUp(glyph.cellHeight);
    gfx::Device* device = context->device;
    if (!outlined || !device || texWidth <= 0 || cellRows <= 0 || texWidth > kMaxGlyphSide ||
        cellRows > kMaxGlyphSide) {
        return;
    }
    const int32_t texHeight = cellRows + 2;

    gfx::Texture* texture = nullptr;
    if (device->CreateTexture(static_cast<uint32_t>(texWidth), static_cast<uint32_t>(texHeight), 1,
                              gfx::kUsageDynamic, gfx::kFmtA8R8G8B8, gfx::kPoolDefault,
                              &texture) < 0 ||
        !texture) {
        return;
    }
    gfx::LockedRect locked{};
    if (texture->LockRect(0, &locked, nullptr, gfx::kLockDiscard) < 0 || !locked.bits ||
        locked.pitch < 4) {
        texture->Release();
        return;
    }
    auto* bits = static_cast<uint8_t*>(locked.bits);
    const size_t pitch = static_cast<size_t>(locked.pitch);
    // Every row a quad samples starts transparent; the two padding rows are never drawn.
    std::memset(bits, 0, pitch * static_cast<size_t>(cellRows));

    if (code != kSpace && code != kIdeographicSpace && !grey.empty()) {
        const size_t rowBytes = (static_cast<size_t>(gm.blackBoxX) + 3u) & ~size_t{3};
        // GDI may report a black box larger than the bitmap it wrote (blank glyphs); only rows
        // that are in the buffer are read.
        const size_t rows = std::min<size_t>(gm.blackBoxY, rowBytes ? grey.size() / rowBytes : 0);
        const int64_t columns = std::min<int64_t>(texWidth, locked.pitch / 4);
        const int64_t top = static_cast<int64_t>(tm.ascent) - gm.glyphOrigin.y;
        for (size_t j = 0; j < rows; ++j) {
            const int64_t row = top + static_cast<int64_t>(j);
            if (row < 0 || row >= texHeight)
                continue;  // above the cell or below the texture
            auto* texels = reinterpret_cast<uint32_t*>(bits + pitch * static_cast<size_t>(row));
            const uint8_t* levels = grey.data() + j * rowBytes;
            for (size_t i = 0; i < gm.blackBoxX; ++i) {
                const int64_t column = gm.glyphOrigin.x + static_cast<int64_t>(i);
                if (column < 0 || column >= columns)
                    continue;
                const uint32_t level = std::min(levels[i], kFullCoverage);
                texels[column] = (level * 255u / 65u) << 24 | 0xFFFFFFu;
            }
        }
    }
    texture->UnlockRect(0);

    gfx::SurfaceDesc desc{};
    if (texture->GetLevelDesc(0, &desc) >= 0) {
        glyph.width = desc.width;
        glyph.height = desc.height;
    } else {
        glyph.width = static_cast<uint32_t>(texWidth);
        glyph.height = static_cast<uint32_t>(texHeight);
    }
    glyph.texture = texture;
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

}  // namespace tavro
