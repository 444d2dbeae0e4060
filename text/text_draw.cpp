#include "text/text_draw.h"

#include <cstdint>
#include <new>

#include "draw/context.h"
#include "platform/rect.h"
#include "text/glyph_walk.h"

namespace tavro {

namespace {

// The address of this constant is the text drawer's kind on the context's informed list.
constexpr char kTextDrawKind = 0;

bool Empty(const char* s) {
    return !s || *s == '\0';
}

// The quad of a glyph starts at the pen: its centre is half its even width to the right.
int64_t CentreOf(const GlyphStep& step) {
    return step.pen + (step.advance + 1) / 2;
}

}  // namespace

void QueueGlyph(FONTTEXSET& font, const FONTTEXSINGLE& g, int64_t cx, int64_t cy, float z,
                uint32_t colour) {
    if (g.texture) {
        QueueInkImage(*font.context, g.texture, g.width, g.height, g.x, g.y, cx, cy, z,
                      EvenUp(g.advance), EvenUp(g.cellHeight), g.inkCell, colour);
    }
}

void QueueInkImage(D2DRAW& context, gfx::Texture* page, uint32_t pageWidth, uint32_t pageHeight,
                   uint32_t srcX, uint32_t srcY, int64_t cx, int64_t cy, float z, int32_t w,
                   int32_t h, const Rect& ink, uint32_t colour) {
    if (InkOnly(context.blendMode())) {
        if (IsRectEmpty(ink))
            return;
        // One texel to a pixel, every pixel centre samples a texel's centre, so the ink alone
        // lights exactly the pixels the whole image would. On a scaled back buffer some centres
        // fall on texel edges, where the texel taken depends on the quad's own corners: the
        // whole image stays.
        if (!context.scaled()) {
            context.GTexQuadPart(page, pageWidth, pageHeight, srcX, srcY, Clamp32(cx), Clamp32(cy),
                                 z, w, h, ink, colour);
            return;
        }
    }
    context.GTexQuad(page, pageWidth, pageHeight, srcX, srcY, Clamp32(cx), Clamp32(cy), z, w, h,
                     colour);
}

D2TEXTDRAW* TextDrawOf(D2DRAW& context) {
    if (D2DRAWINFORMED* found = context.informed().Find(&kTextDrawKind))
        return static_cast<D2TEXTDRAW*>(found);
    return new (std::nothrow) D2TEXTDRAW(&context);  // its constructor links it in
}

FONTTEXSET* CurrentFontOf(D2DRAW& context) {
    D2TEXTDRAW* text = TextDrawOf(context);
    return text ? text->CurrentFont() : nullptr;
}

D2TEXTDRAW::D2TEXTDRAW(D2DRAW* owner_)
    : D2DRAWINFORMED(owner_, &kTextDrawKind),
      fonts(*owner_->platform().codePage),
      context(owner_) {}

D2TEXTDRAW::~D2TEXTDRAW() {
    fonts.ReleaseAllFonts();
}

void D2TEXTDRAW::Notify1() {
    fonts.DropTextures();
}

void D2TEXTDRAW::EndFrame() {
    fonts.EndFrame();
}

const CodePage& D2TEXTDRAW::codePage() const {
    return *context->platform().codePage;
}

void D2TEXTDRAW::SelectFont(const char* face, int32_t height, int32_t variant) {
    if (Empty(face))
        return;
    fonts.SelectFont(owner, face, height, variant);
}

StyledRun* D2TEXTDRAW::StartStyled(FONTTEXSET& font, const TextStyle* style) {
    if (!style || !style->On())
        return nullptr;
    run_.Begin(font, *style);
    return &run_;
}

void D2TEXTDRAW::PlainMes(const char* text, int32_t x, int32_t y, float z, uint32_t colour,
                          const TextStyle* style) {
    FONTTEXSET* font = fonts.current;
    if (Empty(text) || !font)
        return;
    const CodePage& cp = codePage();
    // y is the line's top: the centre line lies half the first character's cell below it.
    const int64_t cy =
        int64_t{y} + (int64_t{font->GetGlyph(ReadChar(cp, text).code)->cellHeight} + 1) / 2;
    StyledRun* run = StartStyled(*font, style);
    WalkGlyphs(cp, *font, text, x, [&](const GlyphStep& s) {
        if (run)
            run->Add(s.character.code, *s.glyph, CentreOf(s), cy);
        else
            QueueGlyph(*font, *s.glyph, CentreOf(s), cy, z, colour);
    });
    if (run)
        run->Queue(z, colour);
}

void D2TEXTDRAW::CenterMes(const char* text, int32_t x, int32_t y, float z, uint32_t colour,
                           const TextStyle* style) {
    FONTTEXSET* font = fonts.current;
    if (Empty(text) || !font)
        return;
    const CodePage& cp = codePage();
    const int64_t left = int64_t{x} - (LineWidth(cp, *font, text) + 1) / 2;
    StyledRun* run = StartStyled(*font, style);
    WalkGlyphs(cp, *font, text, left, [&](const GlyphStep& s) {
        if (run)
            run->Add(s.character.code, *s.glyph, CentreOf(s), y);
        else
            QueueGlyph(*font, *s.glyph, CentreOf(s), y, z, colour);
    });
    if (run)
        run->Queue(z, colour);
}

void D2TEXTDRAW::RotateMes(const char* text, int32_t x, int32_t y, float z, uint32_t colour,
                           int32_t size, float angle, const TextStyle* style) {
    FONTTEXSET* font = fonts.current;
    if (Empty(text) || !font)
        return;
    const int64_t h = font->height;
    if (size >= 0 && h == 0)
        return;  // the scale size / h does not exist
    // n scaled by size / h, rounded up for positive values; size < 0 keeps n.
    const auto scale = [size, h](int64_t n) { return size < 0 ? n : (n * size + h - 1) / h; };
    const auto scaledAdvance = [&](const FONTTEXSINGLE& g) { return scale(g.advance); };
    const CodePage& cp = codePage();
    const int64_t left = int64_t{x} - (LineWidth(cp, *font, text, scaledAdvance) + 1) / 2;
    const bool natural = size <= 0 && angle == 0.0f;  // a NaN angle turns
    StyledRun* run = StartStyled(*font, style);
    WalkGlyphs(
        cp, *font, text, left,
        [&](const GlyphStep& s) {
            const FONTTEXSINGLE& g = *s.glyph;
            const int64_t w = size < 0 ? g.advance : s.advance;
            const int64_t hq = size < 0 ? g.cellHeight : scale(g.cellHeight);
            if (run && natural) {
                run->Add(s.character.code, g, CentreOf(s), y);
            } else if (run) {
                run->AddTurned(s.character.code, g, CentreOf(s), y, Clamp32(w), Clamp32(hq), angle);
            } else if (natural) {
                QueueGlyph(*font, g, CentreOf(s), y, z, colour);
            } else if (g.texture && (g.HasInk() || !InkOnly(context->blendMode()))) {
                // Scaled or turned, pixel centres fall anywhere on the texels, texel edges
                // included, where the texel taken depends on the quad's corners: a glyph with
                // ink keeps its whole cell, one without is left out.
                context->GTexQuadRotate(g.texture, g.width, g.height, g.x, g.y,
                                        Clamp32(CentreOf(s)), y, z, Clamp32(w), Clamp32(hq), angle,
                                        EvenUp(g.advance), EvenUp(g.cellHeight), colour);
            }
        },
        scaledAdvance);
    if (run)
        run->Queue(z, colour);
}

const TextLayout* D2TEXTDRAW::LayOut(const char* text, const LayoutOptions& options) {
    FONTTEXSET* font = fonts.current;
    if (!font)
        return nullptr;
    LayOutText(codePage(), *font, text, options, rules_, &layout_);
    return &layout_;
}

const TextLayout* D2TEXTDRAW::BoxMes(const char* text, const LayoutOptions& options,
                                     const LayoutPlacement& placement, const TextStyle* style) {
    const TextLayout* laid = LayOut(text, options);
    if (laid)
        QueueLayout(*fonts.current, *laid, placement, StartStyled(*fonts.current, style));
    return laid;
}

bool D2TEXTDRAW::PrepareMes(const char* text) {
    FONTTEXSET* font = fonts.current;
    if (!font)
        return false;
    LineWidth(codePage(), *font, text);
    return true;
}

void D2TEXTDRAW::ReleaseFont(const char* face, int32_t height, int32_t variant) {
    if (Empty(face))
        return;
    fonts.ReleaseFont(face, height, variant);
}

}  // namespace tavro
