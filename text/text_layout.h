// Text laid out in lines: the line-breaking step (where lines end, what each holds and how wide it
// is) and the drawing of a laid-out text. Breaking goes through the one glyph walk, so a line is
// exactly as wide as DxPlainMes draws it; drawing queues each glyph through QueueGlyph.
//
// The layout is a value: every character of the text taken in has one entry, in byte order, with
// its pen and whether it shows, so drawing the first n characters of it (a typewriter reveal)
// places them where the whole text puts them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/codepage.h"
#include "text/fonts.h"
#include "text/mbcs.h"

namespace tavro {

class StyledRun;

// The Unicode value of the character c read at `at`, by the code page; U+FFFD when the page has
// none for it. ASCII is its own value in every text code page.
char32_t UnicodeOf(const CodePage& cp, const char* at, CharCode c);

// What a character allows at a line break.
enum class BreakRule : uint8_t {
    kAny,      // a line may start or end with it
    kNoStart,  // closing brackets and quotes, stops, small kana, iteration marks, the long vowel
    kNoEnd,    // opening brackets and quotes
};

// The rule of a character by its Unicode value.
BreakRule BreakRuleOf(char32_t unicode);

// The rules of the characters met so far, by character code: in a double-byte page a
// character's Unicode value costs a code-page conversion, so each code is converted once (in
// UTF-8 the code is the value and nothing is kept). Valid for one text code page (which does not
// change while a drawing context lives).
class BreakRuleCache {
  public:
    BreakRule Of(const CodePage& cp, const char* at, CharCode c);

  private:
    // Blocks of 256 codes, each made when a code in it is first met: memory follows the codes
    // seen.
    static constexpr uint32_t kBlockBits = 8;
    static constexpr uint32_t kBlockSize = 1u << kBlockBits;
    static constexpr uint32_t kBlocks = 0x10000 >> kBlockBits;
    std::vector<std::unique_ptr<uint8_t[]>> blocks_;  // per code: 0 not yet, else the rule + 1
};

struct LayoutOptions {
    int64_t wrapWidth = 0;   // > 0: lines wrap at this width; 0: only line feeds end lines
    int64_t maxHeight = -1;  // >= 0: lines are taken while they fit this height in full
    int64_t lineGap = 0;     // added to the cell height between lines
    bool kinsoku = true;     // the Japanese line-breaking rules
};

// One character taken in.
struct LaidChar {
    size_t offset;  // its first byte in the text
    FONTTEXSINGLE* glyph;
    int64_t pen;      // the walk's pen before it (the text's start at 0)
    int32_t advance;  // the pen moves by this after it
    CharCode character;
    bool shows;  // false for line ends and for spaces hanging past a wrapped line's end
    bool space;  // a one-byte space: where lines may break, and what hangs at their ends
};

struct LaidLine {
    size_t first;  // its characters: chars[first, end)
    size_t end;
    int64_t left;   // the pen at its first character
    int64_t width;  // from left to the end of its last character that counts
};

struct TextLayout {
    std::vector<LaidChar> chars;
    std::vector<LaidLine> lines;
    size_t consumed = 0;     // bytes taken in: where the next page starts
    int64_t cellHeight = 0;  // the font's
    int64_t lineStep = 0;    // from one line's top to the next one's

    // The widest line (0 without lines).
    int64_t Width() const;
    // The lines' cells and the gaps between them (0 without lines).
    int64_t Height() const;
};

// Lays text (NUL-terminated; null is empty) out with font, reusing out's storage, the
// characters' rules through rules. Allocation failure throws, leaving out partly filled.
void LayOutText(const CodePage& cp, FONTTEXSET& font, const char* text,
                const LayoutOptions& options, BreakRuleCache& rules, TextLayout* out);

enum class LineAlign : uint8_t { kLeft, kCenter, kRight };

// Where a laid-out text goes: the box's left and top edges and width (for alignment), depth,
// colour, and how many of its characters show (negative: all).
struct LayoutPlacement {
    int64_t left;
    int64_t top;
    int64_t width;
    LineAlign align;
    float z;
    uint32_t colour;
    int64_t shown;
};

// Queues the glyphs of the first `shown` characters of layout that show: through QueueGlyph, or,
// for styled text, added to run, which is queued once for the whole box.
void QueueLayout(FONTTEXSET& font, const TextLayout& layout, const LayoutPlacement& placement,
                 StyledRun* run = nullptr);

}  // namespace tavro
