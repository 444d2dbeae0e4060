// The text drawer: the registered fonts of one drawing context and the three ways of drawing a
// line of text with the current one, one glyph quad per character.
#pragma once

#include <cstdint>

#include "draw/informed.h"
#include "text/fonts.h"

namespace tavro {

class D2TEXTDRAW final : public D2DRAWINFORMED {
  public:
    explicit D2TEXTDRAW(D2DRAW* owner);
    // The device is about to be reset: every glyph texture goes (a default-pool texture would
    // make the reset fail); fonts, glyph metrics and the current font stay, and the textures are
    // made again on the new device when next drawn.
    void Notify1() override;
    void Notify3() override {}
    // Releases every font and frees every record, released ones included.
    ~D2TEXTDRAW() override;

    // A null face name is the empty one, which registers and releases nothing.
    void SelectFont(const char* face, int32_t height, int32_t variant);
    void ReleaseFont(const char* face, int32_t height, int32_t variant);
    void ReleaseAllFonts() { fonts.ReleaseAllFonts(); }
    FONTTEXSET* CurrentFont() const { return fonts.current; }
    void SetCurrentFont(FONTTEXSET* font) { fonts.current = font; }

    FONTTEXSETLIST fonts;
    D2DRAW* context;
};

}  // namespace tavro
