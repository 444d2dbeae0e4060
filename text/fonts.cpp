#include "text/fonts.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "draw/context.h"
#include "text/mbcs.h"

namespace tavro {

namespace {

// Nothing a font draws is this large; it keeps the size arithmetic far from overflow.
constexpr int32_t kMaxGlyphSide = 1 << 15;

FontDesc GlyphFontDesc(const FONTTEXSET& font, const char16_t* wideFace, bool utf8) {
    FontDesc d{};
    // Negated so a positive height asks for the character height, a negative one the cell.
    d.height = static_cast<int32_t>(-static_cast<int64_t>(font.height));
    // SHIFTJIS_CHARSET; UTF-8 text belongs to no one character set, so there the face named is
    // the face used (DEFAULT_CHARSET): with Shift-JIS asked, GDI's mapper would put a Japanese
    // face in the place of one that lacks it.
    d.charSet = utf8 ? 1 : 128;
    d.outPrecision = 7;       // OUT_TT_ONLY_PRECIS
    d.clipPrecision = 0;      // CLIP_DEFAULT_PRECIS
    d.quality = 2;            // PROOF_QUALITY
    d.pitchAndFamily = 0x31;  // FIXED_PITCH | FF_MODERN
    d.faceName = font.faceName.c_str();
    d.wideFaceName = wideFace;
    return d;
}

// A styled glyph's box: the outline image (the quad grown by the width on every side) at its
// left, a gutter, then the glyph image at its top; the glyph image alone for width 0. For a
// glyph whose quad size is within kMaxGlyphSide.
uint32_t StyledBoxWidth(int32_t width, const FONTTEXSINGLE& glyph) {
    const auto w = static_cast<uint32_t>(EvenUp(glyph.advance));
    return width > 0 ? 2 * w + 2 * static_cast<uint32_t>(width) + FONTTEXSET::kGutter : w;
}
uint32_t StyledBoxHeight(int32_t width, const FONTTEXSINGLE& glyph) {
    return static_cast<uint32_t>(EvenUp(glyph.cellHeight)) + 2 * static_cast<uint32_t>(width);
}

}  // namespace

// ---- FONTTEXSET ---------------------------------------------------------------------------

FONTTEXSET::FONTTEXSET(const char* face, int32_t h, int32_t v, D2DRAW* context_)
    : faceName(face), height(h), variant(v), context(context_) {}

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
    for (CodeTable<STYLEDGLYPH>& table : styled_) {
        table.ForEach([](STYLEDGLYPH* styled) { delete styled; });
        table.Clear();
    }
    glyphs.ForEach([](FONTTEXSINGLE* glyph) { delete glyph; });
    glyphs.Clear();
    cmap_ = CharacterMap{};
    cmapRead_ = false;
    placementFailed_ = false;
    if (font) {
        context->platform().fonts->DeleteFont(font);
        font = nullptr;
    }
}

void FONTTEXSET::DropTextures() {
    glyphs.ForEach([](FONTTEXSINGLE* glyph) { glyph->DropPlace(); });
    for (CodeTable<STYLEDGLYPH>& table : styled_)
        table.ForEach([](STYLEDGLYPH* styled) { styled->DropPlace(); });
    GiveUpPages();
}

void FONTTEXSET::EndFrame() {
    placementFailed_ = false;
}

FONTTEXSINGLE* FONTTEXSET::MakeGlyph(uint32_t code) {
    FONTTEXSINGLE*& glyph = glyphs.Place(code);
    if (!glyph) {
        glyph = new FONTTEXSINGLE;
    } else if (glyph->state == GlyphState::kMeasured && placementFailed_)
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
    page.width = side;
    page.height = rows;
    page.packer = ShelfPacker(side, rows, kGutter);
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
    pages.push_back(page);
    return true;
}

bool FONTTEXSET::FindRoom(uint32_t w, uint32_t h, ShelfPacker::Spot* spot) {
    // Earlier pages are closed, as a packer's earlier shelves are: a glyph's place depends only
    // on the glyphs made before it.
    if (!pages.empty() && pages.back().packer.Fit(w, h, spot))
        return true;
    // A new page always has room: it is made at least the glyph's size with its gutters.
    return OpenPage(w + 2 * kGutter, h + 2 * kGutter) && pages.back().packer.Fit(w, h, spot);
}

void FONTTEXSET::MakeGdiFont() {
    const CodePage& cp = *context->platform().codePage;
    // With a text code page chosen, the face name and every glyph go by their Unicode values,
    // so neither depends on the system's code page; otherwise by the bytes, as the system reads
    // them.
    unicode_ = cp.Selected() != kSystemCodePage;
    utf8_ = cp.Utf8();
    std::u16string wideFace;
    if (unicode_)
        cp.ToUnicode(faceName.data(), faceName.size(), &wideFace);
    font = context->platform().fonts->MakeFont(
        GlyphFontDesc(*this, unicode_ ? wideFace.c_str() : nullptr, utf8_));
}

uint16_t FONTTEXSET::GlyphIndexOf(uint32_t value) {
    if (!cmapRead_) {
        cmapRead_ = true;
        cmap_ = ReadCharacterMap(*context->platform().fonts, font);
    }
    return cmap_.IndexOf(value);
}

GlyphQuery FONTTEXSET::QueryOf(uint32_t code) {
    if (utf8_)
        return QueryUnicodeGlyph(code, code > 0xFFFF ? GlyphIndexOf(code) : 0);
    return QueryGlyph(*context->platform().codePage, unicode_, static_cast<uint16_t>(code));
}

void FONTTEXSET::CreateGlyph(FONTTEXSINGLE& glyph, uint32_t code) {
    glyph.DropPlace();
    if (!font)
        MakeGdiFont();
    if (!font) {
        // No font to ask: an empty glyph, tried again on the next miss of another code only.
        glyph.advance = glyph.cellHeight = 0;
        glyph.ink = InkBox{};
        glyph.inkCell = Rect{0, 0, 0, 0};
        glyph.state = GlyphState::kEmpty;
        return;
    }

    const GlyphRaster raster = RasteriseGlyph(*context->platform().fonts, font, QueryOf(code));
    glyph.Measure(raster);

    const int32_t quadWidth = EvenUp(glyph.advance);
    const int32_t quadRows = EvenUp(glyph.cellHeight);
    if (!raster.outlined || !context->device() || quadWidth <= 0 || quadRows <= 0 ||
        quadWidth > kMaxGlyphSide || quadRows > kMaxGlyphSide) {
        glyph.state = GlyphState::kEmpty;
        return;
    }
    // The image is the quad's size: every texel a quad samples.
    const auto w = static_cast<uint32_t>(quadWidth);
    const auto h = static_cast<uint32_t>(quadRows);
    glyph.inkCell = InkInCell(raster.ink, w, h);

    ShelfPacker::Spot spot;
    if (placementFailed_ || !FindRoom(w, h, &spot)) {
        placementFailed_ = true;  // measured: made again in a later frame
        return;
    }
    const bool written = WriteSpot(
        spot, w, h, [&](uint8_t* bits, size_t pitch) { PaintCell(raster, w, h, bits, pitch); });
    if (!written) {
        placementFailed_ = true;
        return;
    }
    const GlyphPage& page = pages.back();
    glyph.Place(page.texture, page.width, page.height, spot.x, spot.y);
}

template <class Paint>
bool FONTTEXSET::WriteSpot(const ShelfPacker::Spot& spot, uint32_t w, uint32_t h, Paint&& paint) {
    GlyphPage& page = pages.back();
    const Rect area{static_cast<int32_t>(spot.x), static_cast<int32_t>(spot.y),
                    static_cast<int32_t>(spot.x + w), static_cast<int32_t>(spot.y + h)};
    gfx::LockedRect locked{};
    // No discard: the page's other glyphs stay.
    if (page.texture->LockRect(0, &locked, &area, 0) < 0 || !locked.bits ||
        locked.pitch < static_cast<int32_t>(4 * w)) {
        return false;
    }
    paint(static_cast<uint8_t*>(locked.bits), static_cast<size_t>(locked.pitch));
    page.texture->UnlockRect(0);
    page.packer.Take(spot);
    return true;
}

// ---- styled glyphs ------------------------------------------------------------------------

STYLEDGLYPH* FONTTEXSET::MakeStyled(uint32_t code, int32_t width, const FONTTEXSINGLE& glyph) {
    STYLEDGLYPH*& styled = styled_[width].Place(code);
    if (!styled) {
        styled = new STYLEDGLYPH;
    } else if (styled->state == GlyphState::kMeasured && placementFailed_) {
        return styled;  // its image waits for the next frame, as a glyph's does
    }
    CreateStyled(*styled, code, width, glyph);
    return styled;
}

bool FONTTEXSET::MoveStyled(uint32_t code, int32_t width, const FONTTEXSINGLE& glyph) {
    STYLEDGLYPH* styled = styled_[width].Find(code);
    ShelfPacker::Spot spot;
    if (!styled || !styled->texture || placementFailed_ || pages.empty() ||
        !pages.back().packer.Fit(StyledBoxWidth(width, glyph), StyledBoxHeight(width, glyph),
                                 &spot)) {
        return false;
    }
    // Its old place stays written: a quad queued with it this frame still samples it.
    CreateStyled(*styled, code, width, glyph);
    return styled->texture != nullptr;
}

void FONTTEXSET::CreateStyled(STYLEDGLYPH& styled, uint32_t code, int32_t width,
                              const FONTTEXSINGLE& glyph) {
    styled.DropPlace();
    styled.glyphInk = styled.outlineInk = Rect{0, 0, 0, 0};
    const int32_t quadWidth = EvenUp(glyph.advance);
    const int32_t quadRows = EvenUp(glyph.cellHeight);
    // Nothing to draw for the glyph (no ink, no outline, no device): nothing for its styles.
    if (glyph.state == GlyphState::kEmpty || glyph.state == GlyphState::kUnmeasured ||
        glyph.ink.Empty() || !font || !context->device() || quadWidth <= 0 || quadRows <= 0 ||
        quadWidth > kMaxGlyphSide || quadRows > kMaxGlyphSide) {
        styled.state = GlyphState::kEmpty;
        return;
    }
    styled.state = GlyphState::kMeasured;
    if (placementFailed_)
        return;
    const GlyphRaster raster = RasteriseGlyph(*context->platform().fonts, font, QueryOf(code));
    if (!raster.outlined) {
        styled.state = GlyphState::kEmpty;
        return;
    }
    const auto w = static_cast<uint32_t>(quadWidth);
    const auto h = static_cast<uint32_t>(quadRows);
    const uint32_t ow = width > 0 ? w + 2 * static_cast<uint32_t>(width) : 0;
    const uint32_t oh = StyledBoxHeight(width, glyph);
    const uint32_t glyphLeft = width > 0 ? ow + kGutter : 0;
    const uint32_t boxWidth = StyledBoxWidth(width, glyph);
    ShelfPacker::Spot spot;
    if (!FindRoom(boxWidth, oh, &spot)) {
        placementFailed_ = true;
        return;
    }
    std::vector<uint8_t> grown;
    if (width > 0)
        grown = GrowLevels(CellLevels(raster, w, h), w, h, width);
    const bool written = WriteSpot(spot, boxWidth, oh, [&](uint8_t* bits, size_t pitch) {
        for (uint32_t row = 0; row < oh; ++row)
            std::memset(bits + pitch * row, 0, 4 * size_t{boxWidth});
        if (width > 0)
            PaintLevels(grown, ow, oh, bits, pitch);
        PaintCell(raster, w, h, bits + 4 * size_t{glyphLeft}, pitch);
    });
    if (!written) {
        placementFailed_ = true;
        return;
    }
    const GlyphPage& page = pages.back();
    styled.texture = page.texture;
    styled.width = page.width;
    styled.height = page.height;
    styled.x = spot.x + glyphLeft;
    styled.y = spot.y;
    styled.outlineX = width > 0 ? spot.x : styled.x;
    styled.outlineY = spot.y;
    styled.glyphInk = InkInCell(raster.ink, w, h);
    styled.outlineInk = width > 0 ? LitBox(grown, ow, oh) : styled.glyphInk;
    styled.state = GlyphState::kReady;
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

void FONTTEXSETLIST::RemakeGlyphs() noexcept {
    for (FONTTEXSET* f = head; f; f = f->next)
        f->ReleaseGlyphs();
    for (FONTTEXSET* f = released; f; f = f->next)
        f->ReleaseGlyphs();
}

void FONTTEXSETLIST::EndFrame() {
    for (FONTTEXSET* f = head; f; f = f->next)
        f->EndFrame();
    for (FONTTEXSET* f = released; f; f = f->next)
        f->EndFrame();
}

}  // namespace tavro
