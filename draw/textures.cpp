#include "draw/textures.h"

namespace tavro {

namespace {

// D3DX places the image at the top-left at one texel per pixel with these values.
const gfx::TextureLoadParams kLoadParams{
    gfx::kD3dxDefault, gfx::kD3dxDefault,    gfx::kD3dxDefault,      0, gfx::kFmtUnknown,
    gfx::kPoolManaged, gfx::kD3dxFilterNone, gfx::kD3dxFilterLinear, 0};

}  // namespace

void D3DTEX::Reserve(int32_t index) {
    if (index < count)
        return;
    auto grown = std::make_unique<TAVROSINGLETEXTURE[]>(static_cast<size_t>(index) + 1);
    for (int32_t i = 0; i < count; ++i) {
        grown[i].texture = slots[i].texture;
        grown[i].width = slots[i].width;
        grown[i].height = slots[i].height;
        slots[i].texture = nullptr;  // moved: destroying the old array releases nothing
    }
    slots = std::move(grown);
    count = index + 1;
}

template <typename Create>
int32_t D3DTEX::Load(int32_t slot, Create&& create) {
    if (slot < -1 || slot == INT32_MAX)
        return -1;  // never indexes; the count cannot overflow
    if (slot == -1) {
        slot = count;
        for (int32_t i = 0; i < count; ++i) {
            if (!slots[i].texture) {
                slot = i;
                break;
            }
        }
    }
    gfx::Texture* made = nullptr;
    if (!device || create(&made) < 0 || !made)
        return slot;
    // The table grows only for an image it will hold, so a slot number far past the end costs
    // nothing when the image cannot be read.
    try {
        Reserve(slot);
    } catch (...) {
        made->Release();
        throw;
    }
    gfx::SurfaceDesc desc{};
    made->GetLevelDesc(0, &desc);
    TAVROSINGLETEXTURE& s = slots[slot];
    // The old texture goes only once the new one exists; a queued copy of it holds its own
    // reference until it is drawn.
    s.Reset();
    s.texture = made;
    s.width = desc.width;
    s.height = desc.height;
    return slot;
}

int32_t D3DTEX::LoadFile(gfx::Graphics& graphics, const char* fileName, int32_t slot) {
    return Load(slot, [&](gfx::Texture** out) {
        return fileName ? graphics.CreateTextureFromFile(device, fileName, kLoadParams, out)
                        : kFail;
    });
}

int32_t D3DTEX::LoadMemory(gfx::Graphics& graphics, const void* data, uint32_t size, int32_t slot) {
    return Load(slot, [&](gfx::Texture** out) {
        return data && size ? graphics.CreateTextureFromMemory(device, data, size, kLoadParams, out)
                            : kFail;
    });
}

const TAVROSINGLETEXTURE* D3DTEX::Slot(int32_t slot) const {
    return slot >= 0 && slot < count ? &slots[slot] : nullptr;
}

void D3DTEX::ReleaseAll() {
    slots.reset();
    count = 0;
}

}  // namespace tavro
