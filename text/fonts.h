// Registered fonts and their glyphs: each glyph is made on first use by the rasteriser (GDI's
// metrics and grey coverage, text/glyph_raster.h) and written into one of its font's atlas pages
// (a few large textures per font) where the page's packer finds it room (text/page_packer.h), so
// the glyphs of a line share a texture and go out in one draw call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/font_system.h"
#include "platform/graphics.h"
#include "platform/rect.h"
#include "text/cmap.h"
#include "text/code_table.h"
#include "text/glyph_outline.h"
#include "text/glyph_raster.h"
#include "text/page_packer.h"

namespace tavro {

class D2DRAW;

// What a glyph record holds, tested once on every lookup.
enum class GlyphState : uint8_t {
    kUnmeasured,  // not yet asked of GDI
    kMeasured,    // its metrics hold; its image must be written (again) before it is drawn
    kReady,       // on a page: texture, width, height, x and y give its place
    kEmpty,       // nothing to draw, now or later (no outline, no width, no font or no device)
};

// One glyph: its metrics, where its coverage lies in its cell, and its place on one of its
// font's pages (white texels with the coverage in alpha). The page belongs to the font; the glyph
// only points at it.
struct FONTTEXSINGLE {
    // The page the glyph is on, set exactly when the state is kReady: callers skip a glyph that
    // has nothing to draw by this test.
    gfx::Texture* texture = nullptr;
    uint32_t width = 0;  // the page's level-0 size, for texture coordinates
    uint32_t height = 0;
    uint32_t x = 0;  // the glyph's top-left texel on the page
    uint32_t y = 0;
    int32_t advance = 0;     // GLYPHMETRICS.gmCellIncX
    int32_t cellHeight = 0;  // TEXTMETRICA.tmHeight
    GlyphState state = GlyphState::kUnmeasured;
    // The coverage's box in the cell (the quad's texels: x from the pen, y from the top).
    InkBox ink;
    // The texels of the glyph's place that hold ink (its ink box inside the place), what a
    // blended quad needs to cover; empty when the glyph has no ink there.
    Rect inkCell{0, 0, 0, 0};

    // Made, or known to have nothing to draw: a lookup returns it as it is.
    bool Settled() const { return state >= GlyphState::kReady; }
    bool HasInk() const { return !IsRectEmpty(inkCell); }
    // Takes GDI's metrics; the image is still to be written.
    void Measure(const GlyphRaster& raster) {
        advance = raster.advance;
        cellHeight = raster.cellHeight;
        ink = raster.ink;
        inkCell = Rect{0, 0, 0, 0};
        state = GlyphState::kMeasured;
    }
    void Place(gfx::Texture* page, uint32_t pageWidth, uint32_t pageHeight, uint32_t left,
               uint32_t top) {
        texture = page;
        width = pageWidth;
        height = pageHeight;
        x = left;
        y = top;
        state = GlyphState::kReady;
    }
    // Forgets the place (its page is going away); the metrics stay.
    void DropPlace() {
        texture = nullptr;
        width = height = x = y = 0;
        if (state != GlyphState::kUnmeasured)
            state = GlyphState::kMeasured;
    }
};

// One glyph as styled text draws it: its image again beside its outline of one width (none for
// width 0) in one box of one page, so that a character's glyph, outline and shadow sample one
// texture and a line of them stays one run of the batch. Its metrics are its glyph's.
struct STYLEDGLYPH {
    // The page, set exactly when the state is kReady.
    gfx::Texture* texture = nullptr;
    uint32_t width = 0;  // the page's level-0 size
    uint32_t height = 0;
    uint32_t x = 0;  // the glyph image's top-left texel (the glyph's quad size)
    uint32_t y = 0;
    // The outline image's top-left texel: the quad size grown by the width on every side. The
    // glyph image's place for width 0, whose shadow is the glyph's shape.
    uint32_t outlineX = 0;
    uint32_t outlineY = 0;
    // The texels holding ink in the glyph image and in the outline image (each from its own
    // top-left texel), what blended quads of them need to cover; empty when there is none.
    Rect glyphInk{0, 0, 0, 0};
    Rect outlineInk{0, 0, 0, 0};
    // kUnmeasured: not made; kMeasured: its page could not be made or written, made again in a
    // later frame; kReady; kEmpty: its glyph has nothing to draw.
    GlyphState state = GlyphState::kUnmeasured;

    bool Settled() const { return state >= GlyphState::kReady; }
    void DropPlace() {
        texture = nullptr;
        width = height = x = y = outlineX = outlineY = 0;
        if (state == GlyphState::kReady)
            state = GlyphState::kMeasured;
    }
};

// One atlas page: a texture whose glyphs the packer places, each with a transparent gutter on
// every side so that a scaled or turned quad never samples a neighbour.
struct GlyphPage {
    gfx::Texture* texture = nullptr;  // owned
    uint32_t width = 0;               // level-0 size reported by the device
    uint32_t height = 0;
    ShelfPacker packer;  // over the size asked for; places stay inside it
};

// The quad size of a glyph: the advance and the cell height rounded up to even numbers.
inline int32_t EvenUp(int32_t n) {
    return static_cast<int32_t>(2 * ((static_cast<int64_t>(n) + 1) / 2));
}

// One registered font: its key, its GDI font (made on the first glyph), a table of its glyphs by
// character code (a code page's code, or a Unicode value in UTF-8) and the atlas pages they are
// on.
class FONTTEXSET {
  public:
    // A page is this many texels square, unless one glyph needs more (it then has a page of its
    // own); 512 x 512 x 4 bytes is 1 MiB and holds some 700 glyphs of a 16-pixel font.
    static constexpr uint32_t kPageSide = 512;
    // Transparent texels between glyphs and around a page's edge. Point sampling of a scaled or
    // turned quad stays within a fraction of a texel of its rectangle, so one is enough.
    static constexpr uint32_t kGutter = 1;

    FONTTEXSET(const char* faceName, int32_t height, int32_t variant, D2DRAW* context);
    ~FONTTEXSET();
    FONTTEXSET(const FONTTEXSET&) = delete;
    FONTTEXSET& operator=(const FONTTEXSET&) = delete;

    bool HasKey(const CodePage& cp, const char* face, int32_t h, int32_t v) const;

    // The glyph of code, made on the first call (and after its page was given up). A glyph that
    // GDI could not make has no texture but keeps its advance; one whose page could not be made
    // or written has no texture for now and is made again in a later frame.
    FONTTEXSINGLE* GetGlyph(uint32_t code) {
        FONTTEXSINGLE* glyph = glyphs.Find(code);
        if (glyph && glyph->Settled())
            return glyph;
        return MakeGlyph(code);
    }

    // The styled form of code's glyph with an outline of width (0 to kMaxOutlineWidth; 0 for a
    // shadow of the glyph's own shape), made on first use on the open page, with the same
    // failures as GetGlyph. glyph is GetGlyph(code).
    STYLEDGLYPH* GetStyled(uint32_t code, int32_t width, const FONTTEXSINGLE& glyph) {
        STYLEDGLYPH* s = styled_[width].Find(code);
        if (s && s->Settled())
            return s;
        return MakeStyled(code, width, glyph);
    }
    // Makes a styled glyph again on the open page, so that a line's characters can be brought
    // onto one page; false, with the glyph where it was, when that page has no room. No page is
    // opened for a move: pages grow only with the glyphs made, however lines share them.
    bool MoveStyled(uint32_t code, int32_t width, const FONTTEXSINGLE& glyph);
    // The page new glyphs go on, null before the first.
    gfx::Texture* OpenPageTexture() const { return pages.empty() ? nullptr : pages.back().texture; }

    // Destroys every glyph, gives every page back and deletes the GDI font; the record stays
    // usable and makes them again on demand.
    void ReleaseGlyphs() noexcept;
    // Gives every page back but keeps the glyphs' metrics and the GDI font (device loss).
    void DropTextures();
    // The frame has been drawn: glyphs that found no room may try again.
    void EndFrame();

    std::string faceName;
    int32_t height;
    int32_t variant;
    D2DRAW* context;
    CodeTable<FONTTEXSINGLE> glyphs;  // the records are the font's
    FontHandle font = nullptr;
    FONTTEXSET* next = nullptr;
    // The pages, the last one open for new glyphs.
    std::vector<GlyphPage> pages;

  private:
    FONTTEXSINGLE* MakeGlyph(uint32_t code);
    void MakeGdiFont();
    void CreateGlyph(FONTTEXSINGLE& glyph, uint32_t code);
    // The glyph index of a Unicode value past U+FFFF from the font's character map (read on the
    // first such character), 0 (the missing-character glyph) when the font has none.
    uint16_t GlyphIndexOf(uint32_t value);
    // What GDI is asked for code's glyph: the page's code, its Unicode value or a glyph index.
    GlyphQuery QueryOf(uint32_t code);
    STYLEDGLYPH* MakeStyled(uint32_t code, int32_t width, const FONTTEXSINGLE& glyph);
    void CreateStyled(STYLEDGLYPH& styled, uint32_t code, int32_t width,
                      const FONTTEXSINGLE& glyph);
    // Writes the w x h image of paint onto a spot found on the open page; false when the lock
    // failed (nothing is then taken).
    template <class Paint>
    bool WriteSpot(const ShelfPacker::Spot& spot, uint32_t w, uint32_t h, Paint&& paint);
    // Room for a w x h image on the last page, or on a new page when it has none; false when a
    // page was needed and could not be made. Nothing is taken yet: the last page's packer takes
    // the spot once the image is written.
    bool FindRoom(uint32_t w, uint32_t h, ShelfPacker::Spot* spot);
    // A cleared page of at least kPageSide x kPageSide with room for w x h (gutters included).
    bool OpenPage(uint32_t w, uint32_t h);
    // Releases the pages; a quad still queued with one keeps it alive until it is drawn.
    void GiveUpPages() noexcept;

    // The font's character map, read when a character past U+FFFF is first asked.
    CharacterMap cmap_;
    bool cmapRead_ = false;
    // The styled records by outline width and code, as the glyphs' (memory follows the records
    // made, every width's table empty until its first use).
    CodeTable<STYLEDGLYPH> styled_[kMaxOutlineWidth + 1];
    // A page could not be made or written this frame: no more tries until the next one, so a
    // device out of memory is not asked again for every character.
    bool placementFailed_ = false;
    // The GDI font was made from the Unicode face name, and glyphs are asked by Unicode value.
    bool unicode_ = false;
    // Codes are Unicode values themselves (the text code page is UTF-8).
    bool utf8_ = false;
};

// The registered fonts, newest first, and the current one. Records taken out of the list stay
// alive (a control or the current-font pointer may still use them) on the released list until
// the list itself is destroyed.
class FONTTEXSETLIST {
  public:
    explicit FONTTEXSETLIST(const CodePage& cp) : cp_(cp) {}
    ~FONTTEXSETLIST();
    FONTTEXSETLIST(const FONTTEXSETLIST&) = delete;
    FONTTEXSETLIST& operator=(const FONTTEXSETLIST&) = delete;

    FONTTEXSET* FindFont(const char* face, int32_t h, int32_t v) const;
    // Makes the font of that key current, registering it first when it is new.
    FONTTEXSET* SelectFont(D2DRAW* context, const char* face, int32_t h, int32_t v);
    void ReleaseFont(const char* face, int32_t h, int32_t v);
    void ReleaseAllFonts();
    // Device loss: every page of every record, listed or released, goes.
    void DropTextures();
    // The end of a frame, to every record, listed or released.
    void EndFrame();
    // Every record, listed or released, makes its GDI font and glyphs again on next use: the
    // fonts a face name finds have changed.
    void RemakeGlyphs() noexcept;

    FONTTEXSET* head = nullptr;
    FONTTEXSET* current = nullptr;
    FONTTEXSET* released = nullptr;

  private:
    void Retire(FONTTEXSET* font);
    const CodePage& cp_;
};

}  // namespace tavro
