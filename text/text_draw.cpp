#include "text/text_draw.h"

#include "draw/context.h"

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

void D2TEXTDRAW::ReleaseFont(const char* face, int32_t height, int32_t variant) {
    if (Empty(face))
        return;
    fonts.ReleaseFont(face, height, variant);
}

}  // namespace tavro
