// Arbitrary text, in Shift-JIS or UTF-8, laid out in boxes of any width, height and gap, with and
// without the Japanese rules, against a plain reference model of the break rules written apart
// from the library's line breaker; then drawn through DxBoxMes with any flags and reveal, and
// measured.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "draw/context.h"
#include "fuzz/fuzz_host.h"
#include "text/mbcs.h"
#include "text/text_draw.h"
#include "text/text_layout.h"

namespace {

// One character as the model sees it.
struct Char {
    size_t offset;
    tavro::CharCode code;
    int64_t advance;
    bool space, lineFeed, crBeforeLf;
    tavro::BreakRule rule;
};

struct Line {
    size_t first, end;  // chars
    int64_t width;
    std::vector<bool> shows;  // per character of the line
};

struct Model {
    std::vector<Line> lines;
    size_t consumed = 0;
};

// The rules, written as a search over each line in turn: the line from s takes characters while
// the last one that is not a space ends within the width; the first one after its first
// non-space that does not is where it must break, at the latest place the rules allow before it.
class Reference {
  public:
    Reference(const std::vector<Char>& chars, int64_t wrap, bool kinsoku, bool utf8)
        : c_(chars), wrap_(wrap), kinsoku_(kinsoku), utf8_(utf8) {}

    // A double-byte character, or in UTF-8 one of the East Asian scripts.
    bool Wide(const Char& c) const {
        if (!utf8_)
            return c.code.length > 1;
        const uint32_t u = c.code.code;
        return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
               (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
               (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
               (u >= 0xFFE0 && u <= 0xFFE6) || (u >= 0x20000 && u <= 0x3FFFD);
    }
    bool Opportunity(size_t b) const {
        return !c_[b].space && (c_[b - 1].space || Wide(c_[b - 1]) || Wide(c_[b]));
    }
    bool Accepted(size_t b, size_t ink) const {
        size_t before = b - 1;
        while (before > ink && c_[before].space)
            --before;
        return c_[b].rule != tavro::BreakRule::kNoStart &&
               c_[before].rule != tavro::BreakRule::kNoEnd;
    }
    // The latest acceptable break in (ink, e], else the latest plain one; SIZE_MAX without any.
    size_t Latest(size_t ink, size_t e, bool anywhere) const {
        size_t plain = SIZE_MAX;
        for (size_t b = e; b > ink; --b) {
            const bool place = anywhere ? !c_[b].space : Opportunity(b);
            if (!place)
                continue;
            if (plain == SIZE_MAX)
                plain = b;
            if (!kinsoku_ || Accepted(b, ink))
                return b;
        }
        return plain;
    }
    // Where the line starting at s (inside the paragraph [s, end)) ends, and whether it wraps.
    size_t End(size_t s, size_t end, int64_t left, bool* wrapped) const {
        *wrapped = false;
        if (wrap_ <= 0)
            return end;
        size_t ink = s;
        while (ink < end && c_[ink].space)
            ++ink;
        int64_t pen = left;
        for (size_t i = s; i < end; ++i) {
            const int64_t right = pen + c_[i].advance - left;
            pen += c_[i].advance;
            if (c_[i].space || i <= ink || right <= wrap_)
                continue;
            *wrapped = true;
            size_t b = Latest(ink, i, false);
            if (b == SIZE_MAX)
                b = Latest(ink, i, true);
            return b;
        }
        return end;
    }

  private:
    const std::vector<Char>& c_;
    int64_t wrap_;
    bool kinsoku_;
    bool utf8_;
};

Model LayOutModel(const std::vector<Char>& chars, size_t length, int64_t wrap, int64_t height,
                  int64_t step, int64_t cell, bool kinsoku, bool utf8) {
    Model m;
    const Reference ref(chars, wrap, kinsoku, utf8);
    std::vector<int64_t> pens(chars.size() + 1, 0);
    for (size_t i = 0; i < chars.size(); ++i)
        pens[i + 1] = pens[i] + chars[i].advance;
    size_t s = 0;
    while (s < chars.size()) {
        const auto k = static_cast<int64_t>(m.lines.size());
        if (height >= 0 && k * step + cell > height) {
            m.consumed = chars[s].offset;
            return m;
        }
        // The paragraph: up to and with its line feed.
        size_t paragraphEnd = s;
        while (paragraphEnd < chars.size() && !chars[paragraphEnd].lineFeed)
            ++paragraphEnd;
        const size_t contentEnd = paragraphEnd > s && chars[paragraphEnd - 1].crBeforeLf
                                      ? paragraphEnd - 1
                                      : paragraphEnd;
        bool wrapped = false;
        size_t e = ref.End(s, contentEnd, pens[s], &wrapped);
        const size_t lineEnd =
            wrapped ? e : (paragraphEnd < chars.size() ? paragraphEnd + 1 : paragraphEnd);
        Line line{s, lineEnd, 0, std::vector<bool>(lineEnd - s, true)};
        size_t tail = wrapped ? e : contentEnd;
        for (size_t i = tail; i < lineEnd; ++i)
            line.shows[i - s] = false;  // CR LF
        while (tail > s && chars[tail - 1].space)
            --tail;
        if (tail > s)
            line.width = pens[tail] - pens[s];
        const size_t spacesEnd = wrapped ? e : contentEnd;
        bool hide = wrapped;
        for (size_t i = tail; i < spacesEnd; ++i) {
            const int64_t right = pens[i + 1] - pens[s];
            if (hide || (wrap > 0 && right > wrap)) {
                hide = true;
                line.shows[i - s] = false;
                continue;
            }
            line.width = right;
        }
        m.lines.push_back(line);
        s = lineEnd;
    }
    m.consumed = length;
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const bool utf8 = in.ConsumeBool();  // the text code page: UTF-8 or Shift-JIS
    tavro::fuzz::Host host(utf8 ? 65001 : 0);
    // Advances 0 to 24 by code, spaces included, so lines of every shape come out.
    for (uint32_t code = 0x20; code < 0x80; ++code) {
        tavro::fake::FakeGlyph g;
        g.blackBoxX = g.blackBoxY = 1;
        g.cellIncX = static_cast<int16_t>(code % 25);
        g.levels = {64};
        host.fake->fonts.glyphs[code] = g;
    }
    tavro::D2TEXTDRAW& drawer = *tavro::TextDrawOf(*tavro::CurrentContext());
    const tavro::CodePage& cp = drawer.codePage();
    for (int step = 0; step < 4 && in.remaining_bytes() > 0; ++step) {
        // Text from a small alphabet of the characters the rules single out, or raw bytes.
        std::string text;
        if (in.ConsumeBool()) {
            const char* ascii[] = {"a", "b", " ", "\n", "\r\n", "\r", ",", "(", ")", "."};
            const char* sjis[] = {"\x82\xa0", "\x82\xa2", "\x81\x42", "\x81\x41", "\x81\x75",
                                  "\x81\x76", "\x82\xe1", "\x81\x5b", "\x81\x40", "\x82"};
            // The same in UTF-8 (あ い 。 、 「 」 ゃ ー and the ideographic space), then é, an
            // ideograph past U+FFFF, 한, a stray continuation byte and a sequence cut short.
            const char* utf8Only[] = {
                "\xE3\x81\x82",     "\xE3\x81\x84", "\xE3\x80\x82", "\xE3\x80\x81", "\xE3\x80\x8C",
                "\xE3\x80\x8D",     "\xE3\x82\x83", "\xE3\x83\xBC", "\xE3\x80\x80", "\xC3\xA9",
                "\xF0\xA0\x80\x8B", "\xED\x95\x9C", "\x80",         "\xE3\x81"};
            const int count = in.ConsumeIntegralInRange(0, 80);
            for (int i = 0; i < count; ++i) {
                const size_t k = in.ConsumeIntegralInRange<size_t>(0, utf8 ? 23 : 19);
                text += k < 10 ? ascii[k] : utf8 ? utf8Only[k - 10] : sjis[k - 10];
            }
        } else {
            text = in.ConsumeRandomLengthString(300);
        }
        const char* s = text.c_str();
        const size_t length = std::strlen(s);
        const int wrap = in.ConsumeIntegralInRange(-2, 120);
        const int height =
            in.ConsumeBool() ? in.ConsumeIntegral<int>() : in.ConsumeIntegralInRange(-1, 200);
        const int gap =
            in.ConsumeBool() ? in.ConsumeIntegral<int>() : in.ConsumeIntegralInRange(-20, 20);
        const bool kinsoku = in.ConsumeBool();

        tavro::LayoutOptions options;
        options.wrapWidth = wrap;
        options.maxHeight = height;
        options.lineGap = gap;
        options.kinsoku = kinsoku;
        const tavro::TextLayout layout = *drawer.LayOut(s, options);

        // The model's characters, read with the same character rule.
        std::vector<Char> chars;
        tavro::FONTTEXSET& font = *drawer.CurrentFont();
        for (const char* p = s; *p != '\0';) {
            const tavro::CharCode c = tavro::ReadChar(cp, p);
            const bool one = c.length == 1;
            chars.push_back(Char{static_cast<size_t>(p - s), c, font.GetGlyph(c.code)->advance,
                                 one && *p == ' ', one && *p == '\n',
                                 one && *p == '\r' && p[1] == '\n',
                                 tavro::BreakRuleOf(tavro::UnicodeOf(cp, p, c))});
            p += c.length;
        }
        const int64_t cell = layout.cellHeight;
        const Model model =
            LayOutModel(chars, length, wrap, height, cell + gap, cell, kinsoku, utf8);

        FUZZ_CHECK(layout.consumed == model.consumed);
        FUZZ_CHECK(layout.lines.size() == model.lines.size());
        for (size_t k = 0; k < model.lines.size(); ++k) {
            const tavro::LaidLine& got = layout.lines[k];
            const Line& want = model.lines[k];
            FUZZ_CHECK(got.first == want.first);
            FUZZ_CHECK(got.end == want.end);
            FUZZ_CHECK(got.width == want.width);
            for (size_t i = got.first; i < got.end; ++i)
                FUZZ_CHECK(layout.chars[i].shows == want.shows[i - got.first]);
        }
        // Every character taken in, once, in order.
        FUZZ_CHECK(layout.chars.size() == (model.lines.empty() ? 0 : model.lines.back().end));
        for (size_t i = 0; i < layout.chars.size(); ++i)
            FUZZ_CHECK(layout.chars[i].offset == chars[i].offset);

        // The export: the same bytes taken (a box needs room), any flags and reveal.
        const int flags = in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 2) |
                                                 (kinsoku ? 0 : TAVRO_BOX_NO_KINSOKU)
                                           : in.ConsumeIntegral<int>();
        const int shown = in.ConsumeIntegralInRange(-2, 100);
        DxStartDraw(0, 0, 0);
        const int taken =
            DxBoxMes(s, in.ConsumeIntegralInRange(-100, 700), in.ConsumeIntegralInRange(-100, 500),
                     wrap, height, gap, 0.5f, 255, 255, 255, 255, flags, shown);
        DxEndDraw();
        const bool known = (flags & ~0x13) == 0 && (flags & 3) != 3;
        if (!known)
            FUZZ_CHECK(taken == TAVRO_E_FAIL);
        else if (wrap <= 0 || height <= 0)
            FUZZ_CHECK(taken == 0);
        else if (((flags & TAVRO_BOX_NO_KINSOKU) == 0) == kinsoku)
            FUZZ_CHECK(taken == static_cast<int>(model.consumed));
        if (wrap >= 0) {
            int w = -1, h = -1;
            const int lines = DxMeasureMes(s, wrap, gap, &w, &h);
            FUZZ_CHECK(lines >= 0 && w >= 0 && h >= 0);
            FUZZ_CHECK((lines == 0) == (length == 0));
        }
        host.TrimLogs();
    }
    return 0;
}
