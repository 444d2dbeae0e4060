/*
 * Converts text between a selected code page and UTF-16 from small lookup tables. Select picks the
 * page and refreshes the UTF-8 and lead-byte state; ToUnicode then turns a whole run of bytes into
 * units, while FromUnicode takes one character per call. Both append to the caller's string and
 * pass UTF-8 on to shared helpers. A byte sequence outside the tables becomes a visible
 * replacement character, but a unit outside them is refused.
 */
#include "platform/fake/fake_codepage.h"

#include "platform/utf8.h"

namespace tavro::fake {

namespace {

struct Mapping {
    uint16_t code;  // the page's character code (lead << 8 | trail for two bytes)
    char16_t unit;
};

// A few Shift-JIS characters: kana, an ideographic space, a kanji and a full-width letter.
constexpr Mapping kShiftJisTable[] = {
    {0x8140, u'\u3000'}, {0x82A0, u'\u3042'}, {0x82A2, u'\u3044'},
    {0x8341, u'\u30A2'}, {0x8352, u'\u30B3'}, {0x8358, u'\u30B9'},
    {0x835C, u'\u30BD'}, {0x93FA, u'\u65E5'}, {0x8260, u'\uFF21'},
    // Punctuation and kana the line-breaking rules single out, and kana around them.
    {0x8141, u'\u3001'}, {0x8142, u'\u3002'}, {0x815B, u'\u30FC'}, {0x8175, u'\u300C'},
    {0x8176, u'\u300D'}, {0x8169, u'\uFF08'}, {0x816A, u'\uFF09'}, {0x8149, u'\uFF01'},
    {0x82E1, u'\u3083'}, {0x82C1, u'\u3063'}, {0x82A4, u'\u3046'}, {0x82A6, u'\u3048'},
    {0x82A8, u'\u304A'},
};
// Western European above ASCII: e acute and the euro sign.
constexpr Mapping kWesternTable[] = {{0xE9, u'\u00E9'}, {0x80, u'\u20AC'}};
constexpr char16_t kShiftJisDefault = u'\u30FB';  // what a malformed sequence becomes
constexpr uint32_t kSimplifiedChinese = 936;
constexpr uint32_t kKorean = 949;
constexpr uint32_t kTraditionalChinese = 950;

// Leaves *unit untouched when the code is not in the table, so callers must test the result before
// using it.
template <size_t N>
bool Find(const Mapping (&table)[N], uint16_t code, char16_t* unit) {
    for (const Mapping& m : table) {
        if (m.code == code) {
            *unit = m.unit;
            return true;
        }
    }
    return false;
}

template <size_t N>
bool FindCode(const Mapping (&table)[N], char16_t unit, uint16_t* code) {
    for (const Mapping& m : table) {
        if (m.unit == unit) {
            *code = m.code;
            return true;
        }
    }
    return false;
}

}  // namespace

bool FakeCodePage::PageLeadByte(uint8_t byte) const {
    if (Utf8())
        return false;
    // Effective() resolves the system page first, so selecting the system page with 932 behind it
    // gives the Shift-JIS ranges.
    switch (Effective()) {
        case kShiftJis:
            return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        case kSimplifiedChinese:
        case kKorean:
        case kTraditionalChinese:
            return byte >= 0x81 && byte <= 0xFE;
        default:
            return false;
    }
}

bool FakeCodePage::Select(uint32_t page) {
    switch (page) {
        case kSystemCodePage:
        case kShiftJis:
        case kWesternEuropean:
        case kSimplifiedChinese:
        case kKorean:
        case kTraditionalChinese:
        case kUtf8CodePage:
            selected_ = page;
            // PageLeadByte answers from the UTF-8 flag and selected_, so both are set before the
            // lead bytes are learned. A refused page reaches none of this and leaves the earlier
            // selection in force.
            SetUtf8(page == kUtf8CodePage);
            LearnLeadBytes();
            return true;
        default:
            return false;
    }
}

bool FakeCodePage::ToUnicode(const char* bytes, size_t length, std::u16string* out) const {
    if (Utf8())
        return Utf8ToUtf16(bytes, length, out);
    const size_t before = out->size();
    for (size_t i = 0; i < length;) {
        const auto lead = static_cast<uint8_t>(bytes[i]);
        if (lead < 0x80) {
            out->push_back(static_cast<char16_t>(lead));
            ++i;
            continue;
        }
        char16_t unit = 0;
        // A lead byte takes the next byte with it, whatever that is: 0x82 0xA0 makes code 0x82A0,
        // which the table maps to U+3042. A lead byte that ends the input has no partner and falls
        // through to the single-byte case, where it becomes the replacement.
        if (IsLeadByte(lead) && i + 1 < length) {
            const auto code = static_cast<uint16_t>(lead << 8 | static_cast<uint8_t>(bytes[i + 1]));
            out->push_back(Effective() == kShiftJis && Find(kShiftJisTable, code, &unit)
                               ? unit
                               : kShiftJisDefault);
            i += 2;
            continue;
        }
        out->push_back(Effective() == kWesternEuropean && Find(kWesternTable, lead, &unit)
                           ? unit
                           : kShiftJisDefault);
        ++i;
    }
    // Each byte or pair appends one unit, so this is false just for empty input.
    return out->size() != before;
}

bool FakeCodePage::FromUnicode(const char16_t* units, size_t count, std::string* out) const {
    if (Utf8())
        return Utf16CharToUtf8(units, count, out);
    // A surrogate pair arrives as two units and is refused here, as is a count of zero.
    if (count != 1)
        return false;  // nothing outside the basic plane is in these pages
    const char16_t unit = units[0];
    if (unit < 0x80) {
        out->push_back(static_cast<char>(unit));
        return true;
    }
    uint16_t code = 0;
    const uint32_t page = Effective();
    if (page == kShiftJis && FindCode(kShiftJisTable, unit, &code)) {
        // Lead byte first, the reverse of ToUnicode: U+3042 has code 0x82A0 and is written as
        // 0x82, 0xA0.
        out->push_back(static_cast<char>(code >> 8));
        out->push_back(static_cast<char>(code & 0xFF));
        return true;
    }
    if (page == kWesternEuropean && FindCode(kWesternTable, unit, &code)) {
        out->push_back(static_cast<char>(code));
        return true;
    }
    return false;
}

}  // namespace tavro::fake
