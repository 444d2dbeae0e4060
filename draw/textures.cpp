#include "draw/textures.h"

#include <cstdlib>
#include <new>

namespace tavro {

namespace {

// D3DX places the image at the top-left at one texel per pixel with these values.
const gfx::TextureLoadParams kLoadParams{
    gfx::kD3dxDefault, gfx::kD3dxDefault,    gfx::kD3dxDefault,      0, gfx::kFmtUnknown,
    gfx::kPoolManaged, gfx::kD3dxFilterNone, gfx::kD3dxFilterLinear, 0};

void DestroySlots(TAVROSINGLETEXTURE* slots, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        slots[i].~TAVROSINGLETEXTURE();
    std::free(slots);
}

}  // namespace

// The table comes from calloc rather than new: a slot number far past the end is the host's
// input, and running out of memory for it is an answer, not an exception (a debugger would stop
// at one), which a non-throwing operator new cannot promise everywhere.
bool D3DTEX::Reserve(int32_t index) {
    if (index < count)
        return true;
    if (index >= maxCount_)
        return false;
    const size_t n = static_cast<size_t>(index) + 1;  // calloc checks n * size for overflow
    void* memory = std::calloc(n, sizeof(TAVROSINGLETEXTURE));
    if (!memory)
        return false;
    auto* grown = static_cast<TAVROSINGLETEXTURE*>(memory);
    for (size_t i = 0; i < n; ++i)
        new (&grown[i]) TAVROSINGLETEXTURE();
    for (int32_t i = 0; i < count; ++i) {
        grown[i].texture = slots_[i].texture;
        grown[i].width = slots_[i].width;
        grown[i].height = slots_[i].height;
        grown[i].imageWidth = slots_[i].imageWidth;
        grown[i].imageHeight = slots_[i].imageHeight;
        slots_[i].texture = nullptr;  // moved: destroying the old table releases nothing
    }
    DestroySlots(slots_, count);
    slots_ = grown;
    count = index + 1;
    return true;
}

template <typename Create>
LoadOutcome D3DTEX::Load(int32_t slot, bool hasSource, Create&& create) {
    LoadOutcome outcome;
    outcome.slot = slot;
    if (slot < -1 || slot == INT32_MAX) {
        outcome.error = LoadError::kBadSlot;  // never indexes; the count cannot overflow
        return outcome;
    }
    if (slot == -1) {
        slot = count;
        for (int32_t i = 0; i < count; ++i) {
            if (!slots_[i].texture) {
                slot = i;
                break;
            }
        }
        outcome.slot = slot;
    }
    if (!hasSource) {
        outcome.error = LoadError::kNoSource;
        return outcome;
    }
    if (!device) {
        outcome.error = LoadError::kNoDevice;
        return outcome;
    }
    gfx::Texture* made = nullptr;
    gfx::ImageInfo info;
    const HResult hr = create(&made, &info);
    if (Failed(hr) || !made) {
        if (made)
            made->Release();
        outcome.error = LoadError::kUnreadable;
        outcome.result = Failed(hr) ? hr : kFail;
        return outcome;
    }
    // The table grows only for an image it will hold, so a slot number far past the end costs
    // nothing when the image cannot be read.
    if (!Reserve(slot)) {
        made->Release();
        outcome.error = LoadError::kNoMemory;
        return outcome;
    }
    gfx::SurfaceDesc desc{};
    made->GetLevelDesc(0, &desc);
    TAVROSINGLETEXTURE& s = slots_[slot];
    // The old texture goes only once the new one exists; a queued copy of it holds its own
    // reference until it is drawn.
    s.Reset();
    s.texture = made;
    s.width = desc.width;
    s.height = desc.height;
    // An image larger than the device's largest texture keeps only the part the texture holds;
    // a loader that does not tell the size gets the texture's.
    s.imageWidth = info.width && info.width < desc.width ? info.width : desc.width;
    s.imageHeight = info.height && info.height < desc.height ? info.height : desc.height;
    return outcome;
}

LoadOutcome D3DTEX::LoadFile(gfx::Graphics& graphics, const char* fileName, int32_t slot) {
    return Load(slot, fileName != nullptr, [&](gfx::Texture** out, gfx::ImageInfo* info) {
        return graphics.CreateTextureFromFile(device, fileName, kLoadParams, out, info);
    });
}

LoadOutcome D3DTEX::LoadMemory(gfx::Graphics& graphics, const void* data, uint32_t size,
                               int32_t slot) {
    return Load(slot, data && size, [&](gfx::Texture** out, gfx::ImageInfo* info) {
        return graphics.CreateTextureFromMemory(device, data, size, kLoadParams, out, info);
    });
}

const TAVROSINGLETEXTURE* D3DTEX::Slot(int32_t slot) const {
    return slot >= 0 && slot < count ? &slots_[slot] : nullptr;
}

void D3DTEX::ReleaseAll() {
    DestroySlots(slots_, count);
    slots_ = nullptr;
    count = 0;
}

}  // namespace tavro
