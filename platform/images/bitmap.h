// Decoded images on their way to a texture: a plain 32-bit bitmap, and the levels of a texture
// laid out as Direct3D 9 wants them. Portable: the Win32 loaders and the native tests share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tavro::images {

// Rows top first, pixels 0xAARRGGBB (the A8R8G8B8 layout). `alpha` says whether the source
// carried alpha; without it every pixel's alpha is 0xFF and the texture is X8R8G8B8.
struct Bitmap {
    uint32_t width = 0;
    uint32_t height = 0;
    bool alpha = false;
    std::vector<uint32_t> pixels;
};

// Whether `count` elements of `bytes` each can be held in memory at all: a 32-bit process
// cannot address a 65,536 x 65,536 image, and its size would wrap in size_t arithmetic.
inline bool Addressable(uint64_t count, uint64_t bytes) {
    return bytes != 0 && count <= static_cast<uint64_t>(PTRDIFF_MAX) / bytes;
}

// Whether a block of `bytes` can be had now, asked of the C heap, which answers without throwing.
// An image's size comes from its header, so running out of memory for it is an expected
// answer: asking first keeps the containers below from throwing for it (a debugger stops at
// every C++ exception thrown, caught or not).
inline bool MemoryAvailable(uint64_t bytes) {
    if (!Addressable(bytes, 1))
        return false;
    void* probe = std::malloc(static_cast<size_t>(bytes ? bytes : 1));
    std::free(probe);
    return probe != nullptr;
}

// D3DFORMAT codes of the block-compressed formats (their four-character codes).
constexpr uint32_t FourCc(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
           static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}
constexpr uint32_t kFmtDxt1 = FourCc('D', 'X', 'T', '1');
constexpr uint32_t kFmtDxt2 = FourCc('D', 'X', 'T', '2');
constexpr uint32_t kFmtDxt3 = FourCc('D', 'X', 'T', '3');
constexpr uint32_t kFmtDxt4 = FourCc('D', 'X', 'T', '4');
constexpr uint32_t kFmtDxt5 = FourCc('D', 'X', 'T', '5');

// Bytes of one 4x4 block, or 0 for a format that is not block-compressed.
uint32_t BlockBytes(uint32_t format);

// One mip level: `rows` rows of `rowBytes` bytes (a row of texels, or of 4x4 blocks).
struct TextureLevel {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rowBytes = 0;
    uint32_t rows = 0;
    std::vector<uint8_t> bytes;
};

// What a texture is made of: its format (A8R8G8B8, X8R8G8B8 or DXT1-5) and every level, the
// largest first.
struct TextureImage {
    uint32_t format = 0;
    std::vector<TextureLevel> levels;
};

}  // namespace tavro::images
