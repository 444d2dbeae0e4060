#include "text/text_style.h"

#include <cmath>

#include "draw/context.h"
#include "platform/rect.h"
#include "text/glyph_walk.h"

namespace tavro {

namespace {

// The nearest int of a product computed in double: the outline's size on screen.
int32_t Scaled(int32_t length, int32_t grownTexels, int32_t texels) {
    if (texels <= 0)
        return length;
    return Clamp32(static_cast<int64_t>(
        std::llround(static_cast<double>(length) * grownTexels / static_cast<double>(texels))));
}

}  // namespace

void StyledRun::Begin(FONTTEXSET& font, const TextStyle& style) {
    font_ = &font;
    style_ = style;
    chars_.clear();
}

void StyledRun::Add(uint32_t code, const FONTTEXSINGLE& glyph, int64_t cx, int64_t cy) {
    if (glyph.state == GlyphState::kEmpty)
        return;  // nothing of it is drawn, styled or not
    STYLEDGLYPH* styled = font_->GetStyled(code, style_.outlineWidth, glyph);
    chars_.push_back(Char{styled, &glyph, code, false, cx, cy, 0, 0, 0.0f});
}

void StyledRun::AddTurned(uint32_t code, const FONTTEXSINGLE& glyph, int64_t cx, int64_t cy,
                          int32_t width, int32_t height, float angle) {
    if (glyph.state == GlyphState::kEmpty)
        return;
    STYLEDGLYPH* styled = font_->GetStyled(code, style_.outlineWidth, glyph);
    chars_.push_back(Char{styled, &glyph, code, true, cx, cy, width, height, angle});
}

void StyledRun::OntoOnePage() {
    gfx::Texture* first = nullptr;
    bool mixed = false;
    for (const Char& c : chars_) {
        if (c.styled->texture && !first)
            first = c.styled->texture;
        mixed |= c.styled->texture && c.styled->texture != first;
    }
    if (!mixed)
        return;
    // Everything goes to the open page while it has room; what does not fit stays where it is
    // (its order then follows its page's).
    gfx::Texture* target = font_->OpenPageTexture();
    for (const Char& c : chars_) {
        if (c.styled->texture && c.styled->texture != target &&
            !font_->MoveStyled(c.code, style_.outlineWidth, *c.glyph))
            return;
    }
}

void StyledRun::QueueLayer(Layer layer, float z, uint32_t colour, int32_t offsetX,
                           int32_t offsetY) {
    D2DRAW& context = *font_->context;
    const int32_t grow = layer == Layer::kGlyph ? 0 : 2 * style_.outlineWidth;
    // As for plain glyphs (QueueInkImage): blended, an image without ink queues nothing.
    const bool inkOnly = InkOnly(context.blendMode());
    for (const Char& c : chars_) {
        const STYLEDGLYPH& s = *c.styled;
        if (!s.texture)
            continue;
        const Rect& ink = layer == Layer::kGlyph ? s.glyphInk : s.outlineInk;
        const uint32_t srcX = layer == Layer::kGlyph ? s.x : s.outlineX;
        const uint32_t srcY = layer == Layer::kGlyph ? s.y : s.outlineY;
        const int32_t w = EvenUp(c.glyph->advance), h = EvenUp(c.glyph->cellHeight);
        if (!c.turned) {
            QueueInkImage(context, s.texture, s.width, s.height, srcX, srcY, c.cx + offsetX,
                          c.cy + offsetY, z, w + grow, h + grow, ink, colour);
        } else if (!inkOnly || !IsRectEmpty(ink)) {
            // Turned, the whole image (as for a turned glyph). The offset scaled as the glyph is
            // and turned by the same roll as its corners.
            const double sx = w > 0 ? static_cast<double>(c.width) / w : 1.0;
            const double sy = h > 0 ? static_cast<double>(c.height) / h : 1.0;
            const double co = std::cos(c.angle), si = std::sin(c.angle);
            const double ox = offsetX * sx, oy = offsetY * sy;
            const double dx = ox * co - oy * si, dy = ox * si + oy * co;
            const int64_t cx = c.cx + (std::isfinite(dx) ? std::llround(dx) : 0);
            const int64_t cy = c.cy + (std::isfinite(dy) ? std::llround(dy) : 0);
            context.GTexQuadRotate(s.texture, s.width, s.height, srcX, srcY, Clamp32(cx),
                                   Clamp32(cy), z, Scaled(c.width, w + grow, w),
                                   Scaled(c.height, h + grow, h), c.angle, w + grow, h + grow,
                                   colour);
        }
    }
}

void StyledRun::Queue(float z, uint32_t colour) {
    if (!font_)
        return;
    OntoOnePage();
    // Newest first within one depth and texture: what is queued last lies lowest.
    QueueLayer(Layer::kGlyph, z, colour, 0, 0);
    if (style_.Outlined())
        QueueLayer(Layer::kOutline, z, style_.outlineColour, 0, 0);
    if (style_.Shadowed())
        QueueLayer(Layer::kOutline, z, style_.shadowColour, style_.shadowX, style_.shadowY);
    chars_.clear();
    font_ = nullptr;
}

}  // namespace tavro
