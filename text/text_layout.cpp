#include "text/text_layout.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "text/glyph_walk.h"
#include "text/text_style.h"

namespace tavro {

namespace {

struct RuleRange {
    char32_t first;
    char32_t last;
    BreakRule rule;
};

// Sorted by value. Closing marks may not start a line, opening ones may not end one; the
// Japanese stops, middle dots, iteration marks, the long vowel mark and the small kana (full
// and half width) follow their closing rule.
constexpr RuleRange kRules[] = {
    {U'!', U'!', BreakRule::kNoStart},
    {U'(', U'(', BreakRule::kNoEnd},
    {U')', U')', BreakRule::kNoStart},
    {U',', U',', BreakRule::kNoStart},
    {U'.', U'.', BreakRule::kNoStart},
    {U':', U';', BreakRule::kNoStart},
    {U'?', U'?', BreakRule::kNoStart},
    {U'[', U'[', BreakRule::kNoEnd},
    {U']', U']', BreakRule::kNoStart},
    {U'{', U'{', BreakRule::kNoEnd},
    {U'}', U'}', BreakRule::kNoStart},
    {U'\u00AB', U'\u00AB', BreakRule::kNoEnd},    // left-pointing double angle quotation mark
    {U'\u00BB', U'\u00BB', BreakRule::kNoStart},  // right-pointing double angle quotation mark
    {U'\u2018', U'\u2018', BreakRule::kNoEnd},    // left single quotation mark
    {U'\u2019', U'\u2019', BreakRule::kNoStart},  // right single quotation mark
    {U'\u201C', U'\u201C', BreakRule::kNoEnd},    // left double quotation mark
    {U'\u201D', U'\u201D', BreakRule::kNoStart},  // right double quotation mark
    {U'\u3001', U'\u3002', BreakRule::kNoStart},  // ideographic comma, ideographic full stop
    {U'\u3005', U'\u3005', BreakRule::kNoStart},  // ideographic iteration mark
    {U'\u3008', U'\u3008', BreakRule::kNoEnd},    // left angle bracket
    {U'\u3009', U'\u3009', BreakRule::kNoStart},  // right angle bracket
    {U'\u300A', U'\u300A', BreakRule::kNoEnd},    // left double angle bracket
    {U'\u300B', U'\u300B', BreakRule::kNoStart},  // right double angle bracket
    {U'\u300C', U'\u300C', BreakRule::kNoEnd},    // left corner bracket
    {U'\u300D', U'\u300D', BreakRule::kNoStart},  // right corner bracket
    {U'\u300E', U'\u300E', BreakRule::kNoEnd},    // left white corner bracket
    {U'\u300F', U'\u300F', BreakRule::kNoStart},  // right white corner bracket
    {U'\u3010', U'\u3010', BreakRule::kNoEnd},    // left black lenticular bracket
    {U'\u3011', U'\u3011', BreakRule::kNoStart},  // right black lenticular bracket
    {U'\u3014', U'\u3014', BreakRule::kNoEnd},    // left tortoise shell bracket
    {U'\u3015', U'\u3015', BreakRule::kNoStart},  // right tortoise shell bracket
    {U'\u3016', U'\u3016', BreakRule::kNoEnd},    // left white lenticular bracket
    {U'\u3017', U'\u3017', BreakRule::kNoStart},  // right white lenticular bracket
    {U'\u3018', U'\u3018', BreakRule::kNoEnd},    // left white tortoise shell bracket
    {U'\u3019', U'\u3019', BreakRule::kNoStart},  // right white tortoise shell bracket
    {U'\u301D', U'\u301D', BreakRule::kNoEnd},    // reversed double prime quotation mark
    {U'\u301E', U'\u301F', BreakRule::kNoStart},  // double prime quotation marks
    {U'\u3041', U'\u3041', BreakRule::kNoStart},  // hiragana small a
    {U'\u3043', U'\u3043', BreakRule::kNoStart},  // hiragana small i
    {U'\u3045', U'\u3045', BreakRule::kNoStart},  // hiragana small u
    {U'\u3047', U'\u3047', BreakRule::kNoStart},  // hiragana small e
    {U'\u3049', U'\u3049', BreakRule::kNoStart},  // hiragana small o
    {U'\u3063', U'\u3063', BreakRule::kNoStart},  // hiragana small tu
    {U'\u3083', U'\u3083', BreakRule::kNoStart},  // hiragana small ya
    {U'\u3085', U'\u3085', BreakRule::kNoStart},  // hiragana small yu
    {U'\u3087', U'\u3087', BreakRule::kNoStart},  // hiragana small yo
    {U'\u308E', U'\u308E', BreakRule::kNoStart},  // hiragana small wa
    {U'\u3095', U'\u3096', BreakRule::kNoStart},  // hiragana small ka, ke
    {U'\u309D', U'\u309E', BreakRule::kNoStart},  // hiragana iteration marks
    {U'\u30A1', U'\u30A1', BreakRule::kNoStart},  // katakana small a
    {U'\u30A3', U'\u30A3', BreakRule::kNoStart},  // katakana small i
    {U'\u30A5', U'\u30A5', BreakRule::kNoStart},  // katakana small u
    {U'\u30A7', U'\u30A7', BreakRule::kNoStart},  // katakana small e
    {U'\u30A9', U'\u30A9', BreakRule::kNoStart},  // katakana small o
    {U'\u30C3', U'\u30C3', BreakRule::kNoStart},  // katakana small tu
    {U'\u30E3', U'\u30E3', BreakRule::kNoStart},  // katakana small ya
    {U'\u30E5', U'\u30E5', BreakRule::kNoStart},  // katakana small yu
    {U'\u30E7', U'\u30E7', BreakRule::kNoStart},  // katakana small yo
    {U'\u30EE', U'\u30EE', BreakRule::kNoStart},  // katakana small wa
    {U'\u30F5', U'\u30F6', BreakRule::kNoStart},  // katakana small ka, ke
    {U'\u30FB', U'\u30FC', BreakRule::kNoStart},  // middle dot, long vowel mark
    {U'\u30FD', U'\u30FE', BreakRule::kNoStart},  // katakana iteration marks
    {U'\u31F0', U'\u31FF', BreakRule::kNoStart},  // small katakana for Ainu
    {U'\uFF01', U'\uFF01', BreakRule::kNoStart},  // full-width exclamation mark
    {U'\uFF08', U'\uFF08', BreakRule::kNoEnd},    // full-width left parenthesis
    {U'\uFF09', U'\uFF09', BreakRule::kNoStart},  // full-width right parenthesis
    {U'\uFF0C', U'\uFF0C', BreakRule::kNoStart},  // full-width comma
    {U'\uFF0E', U'\uFF0E', BreakRule::kNoStart},  // full-width full stop
    {U'\uFF1A', U'\uFF1B', BreakRule::kNoStart},  // full-width colon, full-width semicolon
    {U'\uFF1F', U'\uFF1F', BreakRule::kNoStart},  // full-width question mark
    {U'\uFF3B', U'\uFF3B', BreakRule::kNoEnd},    // full-width left square bracket
    {U'\uFF3D', U'\uFF3D', BreakRule::kNoStart},  // full-width right square bracket
    {U'\uFF5B', U'\uFF5B', BreakRule::kNoEnd},    // full-width left curly bracket
    {U'\uFF5D', U'\uFF5D', BreakRule::kNoStart},  // full-width right curly bracket
    {U'\uFF5F', U'\uFF5F', BreakRule::kNoEnd},    // full-width left white parenthesis
    {U'\uFF60', U'\uFF61',
     BreakRule::kNoStart},  // full-width right white paren, half-width full stop
    {U'\uFF62', U'\uFF62', BreakRule::kNoEnd},  // half-width left corner bracket
    {U'\uFF63', U'\uFF65',
     BreakRule::kNoStart},  // half-width right corner bracket, comma, middle dot
    {U'\uFF67', U'\uFF70',
     BreakRule::kNoStart},  // half-width small katakana a to tu, long vowel mark
};

// Whether a UTF-8 character is of the East Asian scripts that break between any two characters,
// as a double-byte page's two-byte characters do: Hangul jamo, CJK radicals to Yi (kana and the
// unified ideographs among them), Hangul syllables, compatibility ideographs and forms, the
// full-width forms and signs, and the ideographs past U+FFFF.
bool BreaksLikeIdeographs(char32_t u) {
    return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
           (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
           (u >= 0xFFE0 && u <= 0xFFE6) || (u >= 0x20000 && u <= 0x3FFFD);
}

// Takes the characters of one walk into lines.
class LineBreaker {
  public:
    LineBreaker(const CodePage& cp, const char* text, const LayoutOptions& options,
                BreakRuleCache& rules, TextLayout& out)
        : cp_(cp), text_(text), options_(options), rules_(rules), out_(out) {}

    // Takes one character; false when its line does not fit the height (the layout ends).
    bool Take(const GlyphStep& step) {
        const size_t offset = static_cast<size_t>(step.at - text_);
        if (!open_ && !OpenLine(out_.chars.size(), step.pen)) {
            out_.consumed = offset;
            return false;
        }
        const char byte = *step.at;
        const bool lineFeed = step.character.length == 1 && byte == '\n';
        const bool crBeforeLf = step.character.length == 1 && byte == '\r' && step.at[1] == '\n';
        const bool space = step.character.length == 1 && byte == ' ';
        // Written field by field: a record built aside and copied in whole would be read back
        // before its narrow stores are done, a stall on every character.
        LaidChar& c = out_.chars.emplace_back();
        c.offset = offset;
        c.glyph = step.glyph;
        c.pen = step.pen;
        c.advance = static_cast<int32_t>(step.advance);
        c.character = step.character;
        c.shows = !lineFeed && !crBeforeLf;
        c.space = space;
        if (lineFeed) {
            CloseLine(out_.chars.size(), false);
            return true;
        }
        // Spaces hang past the edge: they never wrap.
        if (options_.wrapWidth > 0 && !crBeforeLf && !space &&
            step.pen + step.advance - lineLeft_ > options_.wrapWidth)
            return Wrap();
        return true;
    }

    void Finish(size_t length) {
        if (open_)
            CloseLine(out_.chars.size(), false);
        if (!stopped_)
            out_.consumed = length;
    }

  private:
    // Breaks the line while its last character passes the width and a break is allowed.
    bool Wrap() {
        std::vector<LaidChar>& chars = out_.chars;
        const size_t last = chars.size() - 1;
        while (chars[last].pen + chars[last].advance - lineLeft_ > options_.wrapWidth) {
            const size_t at = FindBreak(last);
            if (at == kNone)
                return true;
            CloseLine(at, true);
            if (!OpenLine(at, chars[at].pen)) {
                out_.consumed = chars[at].offset;
                chars.resize(at);
                stopped_ = true;
                return false;
            }
        }
        return true;
    }

    // Where the line ending at last (which passes the width) breaks: before the latest
    // character the rules allow, or before last when the rules allow none; kNone when the line
    // holds nothing but spaces before last (a line is never left without a character).
    size_t FindBreak(size_t last) const {
        size_t firstInk = lineFirst_;
        while (out_.chars[firstInk].space)
            ++firstInk;
        if (firstInk >= last)
            return kNone;
        const size_t at = LatestBreak(last, firstInk, false);
        if (at != kNone)
            return at;
        // A word wider than the line breaks between its characters.
        return LatestBreak(last, firstInk, true);
    }

    // The latest place in (firstInk, last] where a line may break (between any two characters
    // when anywhere, else where MayBreakBefore allows) that the Japanese rules accept, or the
    // latest place when they accept none; kNone when there is no place at all.
    size_t LatestBreak(size_t last, size_t firstInk, bool anywhere) const {
        const std::vector<LaidChar>& chars = out_.chars;
        size_t plain = kNone;
        for (size_t at = last; at > firstInk; --at) {
            if (anywhere ? chars[at].space : !MayBreakBefore(at))
                continue;
            if (!options_.kinsoku)
                return at;
            if (plain == kNone)
                plain = at;
            size_t before = at - 1;
            while (chars[before].space)
                --before;  // stops at firstInk at the latest
            if (RuleOf(chars[at]) != BreakRule::kNoStart &&
                RuleOf(chars[before]) != BreakRule::kNoEnd)
                return at;
        }
        return plain;
    }

    // Between two characters of which one is double-byte (in UTF-8: of the scripts that break
    // anywhere), or after a run of spaces.
    bool MayBreakBefore(size_t at) const {
        const LaidChar& c = out_.chars[at];
        const LaidChar& before = out_.chars[at - 1];
        if (c.space)
            return false;
        return before.space || Wide(before) || Wide(c);
    }

    bool Wide(const LaidChar& c) const {
        return cp_.Utf8() ? BreaksLikeIdeographs(c.character.code) : c.character.length > 1;
    }

    BreakRule RuleOf(const LaidChar& c) const {
        return rules_.Of(cp_, text_ + c.offset, c.character);
    }

    bool OpenLine(size_t first, int64_t pen) {
        const int64_t index = static_cast<int64_t>(out_.lines.size());
        if (options_.maxHeight >= 0 &&
            index * out_.lineStep + out_.cellHeight > options_.maxHeight) {
            stopped_ = true;
            return false;
        }
        open_ = true;
        lineFirst_ = first;
        lineLeft_ = pen;
        return true;
    }

    // Ends the open line before chars[end]. Its width runs to its last character that is not a
    // space; spaces after it count while they fit the width, except at a wrap, where none shows.
    void CloseLine(size_t end, bool wrapped) {
        bool hide = wrapped;
        std::vector<LaidChar>& chars = out_.chars;
        int64_t width = 0;
        size_t tail = end;
        while (tail > lineFirst_ && (!chars[tail - 1].shows || chars[tail - 1].space))
            --tail;
        if (tail > lineFirst_)
            width = chars[tail - 1].pen + chars[tail - 1].advance - lineLeft_;
        for (size_t i = tail; i < end; ++i) {
            LaidChar& c = chars[i];
            if (!c.shows)
                continue;
            const int64_t right = c.pen + c.advance - lineLeft_;
            if (hide || (options_.wrapWidth > 0 && right > options_.wrapWidth)) {
                c.shows = false;
                hide = true;  // and every space after it
                continue;
            }
            width = right;
        }
        out_.lines.push_back(LaidLine{lineFirst_, end, lineLeft_, width});
        open_ = false;
    }

    static constexpr size_t kNone = static_cast<size_t>(-1);

    const CodePage& cp_;
    const char* text_;
    const LayoutOptions& options_;
    BreakRuleCache& rules_;
    TextLayout& out_;
    bool open_ = false;
    bool stopped_ = false;
    size_t lineFirst_ = 0;
    int64_t lineLeft_ = 0;
};

}  // namespace

char32_t UnicodeOf(const CodePage& cp, const char* at, CharCode c) {
    if (cp.Utf8())
        return c.code;  // the reader's own value, U+FFFD for a malformed run
    const auto lead = static_cast<uint8_t>(at[0]);
    if (c.length == 1 && lead < 0x80)
        return lead;
    std::u16string units;
    if (!cp.ToUnicode(at, c.length, &units) || units.empty())
        return U'\uFFFD';
    if (IsHighSurrogate(units[0]) && units.size() > 1 && IsLowSurrogate(units[1]))
        return SurrogatePairValue(units[0], units[1]);
    return units[0];
}

BreakRule BreakRuleOf(char32_t unicode) {
    const RuleRange* end = std::end(kRules);
    const RuleRange* r =
        std::lower_bound(std::begin(kRules), end, unicode,
                         [](const RuleRange& range, char32_t u) { return range.last < u; });
    return r != end && r->first <= unicode ? r->rule : BreakRule::kAny;
}

BreakRule BreakRuleCache::Of(const CodePage& cp, const char* at, CharCode c) {
    // A UTF-8 code is its Unicode value: nothing to convert, so nothing to keep. A double-byte
    // page's codes are 16-bit (lead << 8 | trail); any other goes uncached.
    if (cp.Utf8() || c.code > 0xFFFF)
        return BreakRuleOf(UnicodeOf(cp, at, c));
    if (blocks_.empty())
        blocks_.resize(kBlocks);
    std::unique_ptr<uint8_t[]>& block = blocks_[c.code >> kBlockBits];
    if (!block)
        block.reset(new uint8_t[kBlockSize]());
    uint8_t& known = block[c.code & (kBlockSize - 1)];
    if (known == 0)
        known = static_cast<uint8_t>(static_cast<uint8_t>(BreakRuleOf(UnicodeOf(cp, at, c))) + 1);
    return static_cast<BreakRule>(known - 1);
}

int64_t TextLayout::Width() const {
    int64_t widest = 0;
    for (const LaidLine& line : lines)
        widest = std::max(widest, line.width);
    return widest;
}

int64_t TextLayout::Height() const {
    if (lines.empty())
        return 0;
    return static_cast<int64_t>(lines.size() - 1) * lineStep + cellHeight;
}

void LayOutText(const CodePage& cp, FONTTEXSET& font, const char* text,
                const LayoutOptions& options, BreakRuleCache& rules, TextLayout* out) {
    out->chars.clear();
    out->lines.clear();
    out->consumed = 0;
    out->cellHeight = 0;
    out->lineStep = 0;
    if (!text || *text == '\0')
        return;
    // The cell height is a property of the font, the same for every glyph; a space's will do.
    out->cellHeight = font.GetGlyph(' ')->cellHeight;
    out->lineStep = out->cellHeight + options.lineGap;
    LineBreaker breaker(cp, text, options, rules, *out);
    const char* end = text;
    WalkGlyphs(cp, font, text, 0, [&](const GlyphStep& step) {
        end = step.at + step.character.length;
        return breaker.Take(step);
    });
    breaker.Finish(static_cast<size_t>(end - text));
}

void QueueLayout(FONTTEXSET& font, const TextLayout& layout, const LayoutPlacement& placement,
                 StyledRun* run) {
    const bool all = placement.shown < 0;
    const auto shown = static_cast<size_t>(all ? 0 : placement.shown);
    for (size_t k = 0; k < layout.lines.size(); ++k) {
        const LaidLine& line = layout.lines[k];
        int64_t x = placement.left;
        if (placement.align == LineAlign::kCenter)
            x += (placement.width - line.width) >> 1;  // floor, as for negative room too
        else if (placement.align == LineAlign::kRight)
            x += placement.width - line.width;
        const int64_t top = placement.top + static_cast<int64_t>(k) * layout.lineStep;
        // As DxPlainMes: the centre line lies half the cell below the line's top.
        const int64_t cy = top + (layout.cellHeight + 1) / 2;
        const size_t end = all ? line.end : std::min(line.end, shown);
        for (size_t i = line.first; i < end; ++i) {
            const LaidChar& c = layout.chars[i];
            if (!c.shows)
                continue;
            const int64_t cx = x + (c.pen - line.left) + (int64_t{c.advance} + 1) / 2;
            if (run)
                run->Add(c.character.code, *c.glyph, cx, cy);
            else
                QueueGlyph(font, *c.glyph, cx, cy, placement.z, placement.colour);
        }
        if (end < line.end)
            break;
    }
    if (run)
        run->Queue(placement.z, placement.colour);
}

}  // namespace tavro
