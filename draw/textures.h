// Texture slots: images loaded by number from files or memory, drawn by number.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics.h"

namespace tavro {

// One texture with its level-0 size; owns one reference to the texture.
class TAVROSINGLETEXTURE {
  public:
    TAVROSINGLETEXTURE() = default;
    ~TAVROSINGLETEXTURE() { Reset(); }
    TAVROSINGLETEXTURE(const TAVROSINGLETEXTURE&) = delete;
    TAVROSINGLETEXTURE& operator=(const TAVROSINGLETEXTURE&) = delete;

    // Releases the texture (if any) and empties the record.
    void Reset() {
        if (texture)
            texture->Release();
        texture = nullptr;
        width = 0;
        height = 0;
    }

    gfx::Texture* texture = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
};

class D3DTEX {
  public:
    D3DTEX() = default;
    ~D3DTEX() { ReleaseAll(); }
    D3DTEX(const D3DTEX&) = delete;
    D3DTEX& operator=(const D3DTEX&) = delete;

    // Makes slot `index` exist; the table grows to exactly index + 1 slots.
    void Reserve(int32_t index);
    // Loads into `slot`, or into the first empty slot for -1; returns the slot used, or -1 when
    // the slot number is invalid. An image that cannot be loaded leaves the slot (and the
    // table's size) as it was.
    int32_t LoadFile(gfx::Graphics& graphics, const char* fileName, int32_t slot);
    int32_t LoadMemory(gfx::Graphics& graphics, const void* data, uint32_t size, int32_t slot);
    // The slot, or null for a number outside the table.
    const TAVROSINGLETEXTURE* Slot(int32_t slot) const;
    // Releases every texture and drops the table.
    void ReleaseAll();

    int32_t count = 0;
    gfx::Device* device = nullptr;
    std::unique_ptr<TAVROSINGLETEXTURE[]> slots;

  private:
    template <typename Create>
    int32_t Load(int32_t slot, Create&& create);
};

}  // namespace tavro
