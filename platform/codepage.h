// The text code page: the one every multibyte string the library takes is read in. By default it
// is the system's ANSI code page; a host may choose another one for the whole process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavro {

// The page that stands for the system's ANSI code page (CP_ACP).
constexpr uint32_t kSystemCodePage = 0;

class CodePage {
  public:
    virtual ~CodePage() = default;
    // Whether the byte starts a two-byte character of the text code page; never for UTF-8,
    // whose characters the core reads by its own rules (platform/utf8.h). A table learnt from
    // PageLeadByte, not a virtual call: every character walk asks it once a non-ASCII character,
    // and the system's answer is a call into it.
    bool IsLeadByte(uint8_t byte) const { return leads_[byte >> 6] >> (byte & 63) & 1; }

    // Makes page the text code page; kSystemCodePage goes back to the system's. False, with
    // nothing changed, for a page the system does not know or whose characters may take more
    // than two bytes, UTF-8 (65001) excepted. UTF-8 always differs from the system's page: its
    // text goes to and from the system in Unicode.
    virtual bool Select(uint32_t page) = 0;
    // The page chosen, kSystemCodePage when none is.
    virtual uint32_t Selected() const = 0;
    // Whether a page is chosen that is not the system's ANSI code page: text then has to be
    // converted on its way to and from the system's ANSI calls.
    virtual bool DiffersFromSystem() const = 0;

    // Appends the UTF-16 of length bytes of the text code page (a malformed sequence gives the
    // page's default character, as the system's ANSI calls would); false when none came out.
    virtual bool ToUnicode(const char* bytes, size_t length, std::u16string* out) const = 0;
    // Appends the text code page's bytes of one character, one UTF-16 unit or a surrogate pair
    // (count 1 or 2); false, with nothing appended, when the page cannot represent it.
    virtual bool FromUnicode(const char16_t* units, size_t count, std::string* out) const = 0;

    // Whether the text code page is UTF-8. A plain field, not a virtual call: every character
    // walk tests it once a non-ASCII character.
    bool Utf8() const { return utf8_; }

  protected:
    void SetUtf8(bool utf8) { utf8_ = utf8; }
    // The page in effect's own answer for a byte (IsDBCSLeadByte, or IsDBCSLeadByteEx of the
    // chosen page), asked for every byte by LearnLeadBytes.
    virtual bool PageLeadByte(uint8_t byte) const = 0;
    // Fills IsLeadByte's table from PageLeadByte; a page calls it on construction and whenever
    // the page in effect changes.
    void LearnLeadBytes() {
        for (uint64_t& word : leads_)
            word = 0;
        for (uint32_t b = 0x80; b <= 0xFF; ++b) {  // no page has a lead byte below 0x80
            if (PageLeadByte(static_cast<uint8_t>(b)))
                leads_[b >> 6] |= uint64_t{1} << (b & 63);
        }
    }

  private:
    uint64_t leads_[4] = {};  // one bit a byte
    bool utf8_ = false;
};

}  // namespace tavro
