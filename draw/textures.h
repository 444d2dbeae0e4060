// Texture slots: images loaded by number from files or memory, drawn by number.
#pragma once

#include <cstdint>

#include "platform/graphics.h"

namespace tavro {

// One texture with its level-0 size and the size of the image it holds; owns one reference to
// the texture.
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
        imageWidth = 0;
        imageHeight = 0;
    }

    gfx::Texture* texture = nullptr;
    uint32_t width = 0;  // the texture's, which copies address
    uint32_t height = 0;
    uint32_t imageWidth = 0;  // the image's own, at most the texture's
    uint32_t imageHeight = 0;
};

// Why a load filled no slot.
enum class LoadError {
    kNone,
    kBadSlot,   // below -1, or past the last slot number the table can count
    kNoSource,  // a null file name, or null or empty data
    kNoDevice,
    kUnreadable,  // the loader refused the image; its result says why
    kNoMemory,    // the table cannot grow to the slot
};

struct LoadOutcome {
    int32_t slot = -1;  // the slot asked for (-1 resolved to the first empty one)
    LoadError error = LoadError::kNone;
    HResult result = kOk;  // the loader's, for kUnreadable
};

class D3DTEX {
  public:
    D3DTEX() = default;
    ~D3DTEX() { ReleaseAll(); }
    D3DTEX(const D3DTEX&) = delete;
    D3DTEX& operator=(const D3DTEX&) = delete;

    // Makes slot `index` exist; the table grows to exactly index + 1 slots. False, with the
    // table as it was, when the memory for it is not there. Never throws.
    bool Reserve(int32_t index);
    // Loads into `slot`, or into the first empty slot for -1. An image that cannot be loaded
    // leaves the slot (and the table's size) as it was.
    LoadOutcome LoadFile(gfx::Graphics& graphics, const char* fileName, int32_t slot);
    LoadOutcome LoadMemory(gfx::Graphics& graphics, const void* data, uint32_t size, int32_t slot);
    // The slot, or null for a number outside the table.
    const TAVROSINGLETEXTURE* Slot(int32_t slot) const;
    // Releases every texture and drops the table.
    void ReleaseAll();
    // Makes the table refuse to grow past maxCount slots, as if the memory for more were not
    // there (tests reach the out-of-memory answer with it).
    void LimitCount(int32_t maxCount) { maxCount_ = maxCount; }

    int32_t count = 0;
    gfx::Device* device = nullptr;

  private:
    template <typename Create>
    LoadOutcome Load(int32_t slot, bool hasSource, Create&& create);

    TAVROSINGLETEXTURE* slots_ = nullptr;  // count records, from std::calloc
    int32_t maxCount_ = INT32_MAX;
};

}  // namespace tavro
