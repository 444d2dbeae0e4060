// Registered fonts and their glyph textures: one texture per (font, character code), made from
// the GDI grey bitmap on first use and reused for every later draw.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "draw/textures.h"
#include "platform/codepage.h"
#include "platform/fonts.h"

namespace tavro {

class D2DRAW;

// One glyph: a white texture with the coverage in alpha, the advance and the font's cell height.
class FONTTEXSINGLE final : public TAVROSINGLETEXTURE {
  public:
    // Gives the texture up (the device is about to be reset); the metrics stay, and the texture
    // is made again on the next use.
    void DropTexture();

    int32_t advance = 0;     // GLYPHMETRICS.gmCellIncX
    int32_t cellHeight = 0;  // TEXTMETRICA.tmHeight
    // Set while the texture must be made (again) before the glyph can be drawn.
    bool stale = true;
};

// The quad size of a glyph: the advance and the cell height rounded up to even numbers.
inline int32_t EvenUp(int32_t n) {
    return static_cast<int32_t>(2 * ((static_cast<int64_t>(n) + 1) / 2));
}

// One registered font: its key, its GDI font (made on the first glyph) and a direct table of its
// glyphs by character code.
class FONTTEXSET {
  public:
    static constexpr uint32_t kCodes = 65536;

    FONTTEXSET(const char* faceName, int32_t height, int32_t variant, D2DRAW* context);
    ~FONTTEXSET();
    FONTTEXSET(const FONTTEXSET&) = delete;
    FONTTEXSET& operator=(const FONTTEXSET&) = delete;

    bool HasKey(const CodePage& cp, const char* face, int32_t h, int32_t v) const;

    // The glyph of code, made on the first call (and after its texture was given up). A glyph
    // that GDI or the device could not make has no texture but keeps its advance.
    FONTTEXSINGLE* GetGlyph(uint16_t code) {
        FONTTEXSINGLE* glyph = glyphs[code];
        if (glyph && !glyph->stale)
            return glyph;
        return MakeGlyph(code);
    }

    // Destroys every glyph and deletes the GDI font; the record stays usable and makes them
    // again on demand.
    void ReleaseGlyphs();
    // Releases every glyph texture but keeps the glyphs and the GDI font (device loss).
    void DropTextures();

    std::string faceName;
    int32_t height;
    int32_t variant;
    D2DRAW* context;
    std::unique_ptr<FONTTEXSINGLE*[]> glyphs;
    FontHandle font = nullptr;
    FONTTEXSET* next = nullptr;

  private:
    FONTTEXSINGLE* MakeGlyph(uint16_t code);
    void CreateGlyph(FONTTEXSINGLE& glyph, uint16_t code);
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
    // Device loss: every glyph texture of every record, listed or released, goes.
    void DropTextures();

    FONTTEXSET* head = nullptr;
    FONTTEXSET* current = nullptr;
    FONTTEXSET* released = nullptr;

  private:
    void Retire(FONTTEXSET* font);
    const CodePage& cp_;
};

}  // namespace tavro
