// Fonts a host brings for its own process, as a game ships its own font: once added, the system
// finds their faces by name, so DxSetFont selects them as it selects installed ones. The drawing
// context gives them back when it ends; no other process ever sees them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "draw/informed.h"
#include "platform/font_system.h"

namespace tavro {

// The bytes the TrueType or OpenType font, or the collection of them, at the start of data takes
// up by its table directory (never more than size); 0 when the bytes start no such font or are
// cut short of one of its tables.
size_t FontDataLength(const uint8_t* data, size_t size);

class PrivateFonts final : public D2DRAWINFORMED {
  public:
    explicit PrivateFonts(D2DRAW* owner);
    // Gives every font back to the system, newest first.
    ~PrivateFonts() override;

    // The font file at path (in the text code page). Returns the number of fonts it held, 0 when
    // refused (a null or empty path, no file, not a font): then nothing changes. A path added
    // before gives its number again and adds nothing.
    uint32_t AddFile(const char* path);
    // The font in the first size bytes at data; only the bytes its table directory covers are
    // read, so a size past the font's end does no harm. Each call adds its own copy.
    uint32_t AddMemory(const void* data, uint32_t size);

    size_t count() const { return added_.size(); }

  private:
    struct Added {
        PrivateFontHandle handle;
        std::u16string path;  // empty for a font from memory
        uint32_t fonts;
    };
    // Keeps a font the system took, or gives it back when it held none; the glyphs of every
    // registered font are made again, since a face name may now find another font.
    uint32_t Keep(PrivateFontHandle handle, std::u16string path, uint32_t fonts);

    std::vector<Added> added_;
};

// The context's private fonts, made and put on its informed list on first use; null when they
// could not be allocated.
PrivateFonts* PrivateFontsOf(D2DRAW& context);

}  // namespace tavro
