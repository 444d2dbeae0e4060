// The text drawer: the registered fonts of one drawing context and the three ways of drawing a
// line of text with the current one, one glyph quad per character (the glyphs of a font share its
// atlas pages, so a line on one page at one depth is one draw call).
#pragma once

#include <cstdint>

#include "draw/informed.h"
#include "platform/codepage.h"
#include "text/fonts.h"
#include "text/text_layout.h"
#include "text/text_style.h"

namespace tavro {

class D2TEXTDRAW final : public D2DRAWINFORMED {
  public:
    explicit D2TEXTDRAW(D2DRAW* owner);
    // The device is about to be reset: every atlas page goes (a default-pool texture would make
    // the reset fail); fonts, glyph metrics and the current font stay, and the glyphs are written
    // again on the new device when next drawn.
    void Notify1() override;
    // Pages given up during the frame go, and glyphs whose page could not be made try again.
    void EndFrame() override;
    void Notify3() override {}
    // Releases every font and frees every record, released ones included.
    ~D2TEXTDRAW() override;

    // A null face name is the empty one, which registers and releases nothing.
    void SelectFont(const char* face, int32_t height, int32_t variant);
    void ReleaseFont(const char* face, int32_t height, int32_t variant);
    void ReleaseAllFonts() { fonts.ReleaseAllFonts(); }
    FONTTEXSET* CurrentFont() const { return fonts.current; }

    // One line with the current font, one quad per character, no line breaking. A null text is
    // the empty one and draws nothing; so does a call without a current font.
    // style is the host text's (the exports pass style()); null, for the controls' own text,
    // draws it unstyled.
    // PlainMes: (x, y) is the line's top-left corner.
    void PlainMes(const char* text, int32_t x, int32_t y, float z, uint32_t colour,
                  const TextStyle* style = nullptr);
    // CenterMes: (x, y) is the centre of the line (by advances and by the cell).
    void CenterMes(const char* text, int32_t x, int32_t y, float z, uint32_t colour,
                   const TextStyle* style = nullptr);
    // RotateMes: centred like CenterMes, each character scaled to the pixel height size (size < 0
    // keeps the font's size) and turned by angle radians about its own centre. A font registered
    // with height 0 cannot be scaled: with size >= 0 nothing is drawn.
    void RotateMes(const char* text, int32_t x, int32_t y, float z, uint32_t colour, int32_t size,
                   float angle, const TextStyle* style = nullptr);
    void SetCurrentFont(FONTTEXSET* font) { fonts.current = font; }

    // The style of later host text (PlainMes, CenterMes, RotateMes, BoxMes and every other export
    // that draws the host's own text; the controls' text stays unstyled), for every font.
    void SetStyle(const TextStyle& newStyle) { style_ = newStyle; }
    const TextStyle& style() const { return style_; }
    // How host text is styled: null when style is null or has both parts off, and the text is
    // then queued with QueueGlyph as it is; otherwise the run to Add its characters to (in the
    // line's order) and Queue once the line, or the block of lines, is walked.
    StyledRun* StartStyled(FONTTEXSET& font, const TextStyle* style);
    // Lays text out with the current font (a null text is the empty one); null without a
    // current font. The layout is the drawer's, replaced by the next call; its glyphs are the
    // current font's.
    const TextLayout* LayOut(const char* text, const LayoutOptions& options);
    // Lays text out and queues the first placement.shown characters of it with the current
    // font, styled by style as PlainMes is; null, with nothing drawn, without a current font.
    const TextLayout* BoxMes(const char* text, const LayoutOptions& options,
                             const LayoutPlacement& placement, const TextStyle* style = nullptr);
    // Makes the glyphs of text with the current font now; false without one.
    bool PrepareMes(const char* text);
    // The code page every string is walked with.
    const CodePage& codePage() const;

    FONTTEXSETLIST fonts;
    D2DRAW* context;

  private:
    TextStyle style_;
    StyledRun run_;
    // Kept between calls, so a page laid out every frame allocates nothing.
    TextLayout layout_;
    BreakRuleCache rules_;
};

// The context's text drawer, made and put on its informed list on first use; null when it could
// not be allocated.
D2TEXTDRAW* TextDrawOf(D2DRAW& context);

// The context's current font (what a control made now draws with); null without one, or when the
// text drawer cannot be allocated.
FONTTEXSET* CurrentFontOf(D2DRAW& context);

}  // namespace tavro
