#include "text/text_draw.h"

#include <cstdint>
#include <limits>

#include "draw/context.h"
#include "text/mbcs.h"

namespace tavro {

namespace {

// Without a code page every byte is a character of its own.
class SingleByteCodePage : public CodePage {
  public:
    bool IsLeadByte(uint8_t) const override { return false; }
};

const CodePage& CodePageOf(D2DRAW* owner) {
    static const SingleByteCodePage singleByte;
    const CodePage* cp = owner ? owner->platform().codePage : nullptr;
    return cp ? *cp : singleByte;
}

bool Empty(const char* s) {
    return !s || *s == '\0';
}

// Pen positions are kept in 64 bits (host coordinates near the int range plus a long line would
// overflow 32) and brought back into range for the quad.
int32_t Clamp(int64_t v) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v < lo ? lo : (v > hi ? hi : v));
}

// The glyph at its natural size, centred at (cx, cy), sampling its top-left W x Hq texels.
void QueueGlyph(FONTTEXSET& font, const FONTTEXSINGLE& g, int64_t cx, int64_t cy, float z,
                uint32_t colour) {
    if (!g.texture)
        return;  // a glyph that could not be made takes its room and shows nothing
    font.context->GTexQuad(g.texture, g.width, g.height, Clamp(cx), Clamp(cy), z, EvenUp(g.advance),
                           EvenUp(g.cellHeight), colour);
}

// Sum of the advances (each through scale) of the characters of text.
template <typename Scale>
int64_t LineAdvance(const CodePage& cp, FONTTEXSET& font, const char* text, Scale scale) {
    int64_t total = 0;
    for (const char* p = text; *p != '\0';) {
        const CharCode c = ReadChar(cp, p);
        total += scale(font.GetGlyph(c.code)->advance);
        p += c.length;
    }
    return total;
}

}  // namespace

D2TEXTDRAW::D2TEXTDRAW(D2DRAW* owner_)
    : D2DRAWINFORMED(owner_), fonts(CodePageOf(owner_)), context(owner_) {}

D2TEXTDRAW::~D2TEXTDRAW() {
    fonts.ReleaseAllFonts();
}

void D2TEXTDRAW::Notify1() {
    fonts.DropTextures();
}

void D2TEXTDRAW::SelectFont(const char* face, int32_t height, int32_t variant) {
    if (Empty(face))
        return;
    fonts.SelectFont(owner, face, height, variant);
}

void D2TEXTDRAW::PlainMes(const char* text, int32_t x, int32_t y, float z, uint32_t colour) {
    FONTTEXSET* font = fonts.current;
    if (Empty(text) || !font)
        return;
    const CodePage& cp = CodePageOf(owner);
    const int64_t cy =
        int64_t{y} + (int64_t{font->GetGlyph(ReadChar(cp, text).code)->cellHeight} + 1) / 2;
    int64_t px = x;
    for (const char* p = text; *p != '\0';) {
        const CharCode c = ReadChar(cp, p);
        const FONTTEXSINGLE* g = font->GetGlyph(c.code);
        QueueGlyph(*font, *g, px + (int64_t{g->advance} + 1) / 2, cy, z, colour);
        px += g->advance;
        p += c.length;
    }
}

void D2TEXTDRAW::CenterMes(const char* text, int32_t x, int32_t y, float z, uint32_t colour) {
    FONTTEXSET* font = fonts.current;
    if (Empty(text) || !font)
        return;
    const CodePage& cp = CodePageOf(owner);
    const int64_t total = LineAdvance(cp, *font, text, [](int32_t a) { return int64_t{a}; });
    int64_t px = int64_t{x} - (total + 1) / 2;
    for (const char* p = text; *p != '\0';) {
        const CharCode c = ReadChar(cp, p);
        const FONTTEXSINGLE* g = font->GetGlyph(c.code);
        QueueGlyph(*font, *g, px + (int64_t{g->advance} + 1) / 2, y, z, colour);
        px += g->advance;
        p += c.length;
    }
}

void D2TEXTDRAW::RotateMes(const char* text, int32_t x, int32_t y, float z, uint32_t colour,
                           int32_t size, float angle) {
    FONTTEXSET* font = fonts.current;
    if (Empty(text) || !font)
        return;
    const int64_t h = font->height;
    if (size >= 0 && h == 0)
        return;  // the scale size / h does not exist
    // n scaled by size / h, rounded up for positive values; size < 0 keeps n.
    const auto scale = [size, h](int32_t n) {
        return size < 0 ? int64_t{n} : (int64_t{n} * size + h - 1) / h;
    };
    const CodePage& cp = CodePageOf(owner);
    int64_t px = int64_t{x} - (LineAdvance(cp, *font, text, scale) + 1) / 2;
    const bool natural = size <= 0 && angle == 0.0f;  // a NaN angle turns
    for (const char* p = text; *p != '\0';) {
        const CharCode c = ReadChar(cp, p);
        const FONTTEXSINGLE* g = font->GetGlyph(c.code);
        const int64_t advance = scale(g->advance);
        const int64_t cx = px + (advance + 1) / 2;
        if (natural) {
            QueueGlyph(*font, *g, cx, y, z, colour);
        } else if (g->texture) {
            const int64_t w = size < 0 ? g->advance : advance;
            const int64_t hq = size < 0 ? g->cellHeight : scale(g->cellHeight);
            font->context->GTexQuadRotate(g->texture, g->width, g->height, Clamp(cx), y, z,
                                          Clamp(w), Clamp(hq), angle, EvenUp(g->advance),
                                          EvenUp(g->cellHeight), colour);
        }
        px += advance;
        p += c.length;
    }
}

void D2TEXTDRAW::ReleaseFont(const char* face, int32_t height, int32_t variant) {
    if (Empty(face))
        return;
    fonts.ReleaseFont(face, height, variant);
}

}  // namespace tavro
