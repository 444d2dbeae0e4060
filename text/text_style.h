// Styled host text: an outline and a drop shadow under a run of characters, queued so that the
// run's shadows lie under all of its outlines and its outlines under all of its glyphs.
//
// The batch draws quads of one depth, blend mode and texture newest first, so the run queues its
// glyphs first, then its outlines, then its shadows, all from its characters' styled glyphs
// (glyph and outline in one box of one page, text/fonts.h), and brings the run's characters onto
// one page first: a run on one page stays one run of the batch, at the text's own depth.
#pragma once

#include <cstdint>
#include <vector>

#include "text/fonts.h"

namespace tavro {

// The style of later host text; both parts off when made.
struct TextStyle {
    int32_t outlineWidth = 0;  // 0 (none) or kMinOutlineWidth to kMaxOutlineWidth
    uint32_t outlineColour = 0;
    int32_t shadowX = 0;
    int32_t shadowY = 0;
    uint32_t shadowColour = 0;  // a shadow is drawn while its alpha is not 0

    static constexpr int32_t kMaxShadowOffset = 8;

    bool Outlined() const { return outlineWidth > 0; }
    bool Shadowed() const { return (shadowColour >> 24) != 0; }
    bool On() const { return Outlined() || Shadowed(); }
};

// One run of styled characters: Begin, one Add or AddTurned a character, then Queue. Reused
// from run to run, so a warm run allocates nothing.
class StyledRun {
  public:
    void Begin(FONTTEXSET& font, const TextStyle& style);
    // A character at its glyph's natural size centred at (cx, cy), where QueueGlyph puts it.
    void Add(uint32_t code, const FONTTEXSINGLE& glyph, int64_t cx, int64_t cy);
    // A character drawn width x height on screen and turned by angle radians about (cx, cy):
    // its outline is scaled and turned with it, its shadow's offset too.
    void AddTurned(uint32_t code, const FONTTEXSINGLE& glyph, int64_t cx, int64_t cy, int32_t width,
                   int32_t height, float angle);
    // Queues the run at depth z, the glyphs in colour.
    void Queue(float z, uint32_t colour);

  private:
    struct Char {
        STYLEDGLYPH* styled;
        const FONTTEXSINGLE* glyph;
        uint32_t code;
        bool turned;
        int64_t cx, cy;
        int32_t width, height;  // on screen, for the turned form
        float angle;
    };
    // The glyph image, or the outline image (the glyph's for width 0: a shadow's shape).
    enum class Layer { kGlyph, kOutline };
    void OntoOnePage();
    // One image of every character, moved by the offset (turned and scaled with turned text).
    void QueueLayer(Layer layer, float z, uint32_t colour, int32_t offsetX, int32_t offsetY);

    std::vector<Char> chars_;
    FONTTEXSET* font_ = nullptr;
    TextStyle style_;
};

}  // namespace tavro
