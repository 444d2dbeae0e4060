// The Windows Imaging Component, part of Windows since Vista: decodes BMP, PNG, JPEG, GIF and
// TIFF (and whatever codecs the system adds) and writes BMP, PNG and JPEG.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "platform/images/bitmap.h"

namespace tavro::win32 {

// The first frame of an image file's bytes; false when no codec reads it.
bool DecodeWithWic(const uint8_t* data, size_t size, images::Bitmap* out);

// Writes width x height 24-bit BGR rows (`stride` bytes apart, top first) to a file; the
// container is kImageBmp, kImagePng or kImageJpg. A file left half written is deleted.
HRESULT SaveWithWic(const char* path, uint32_t imageFormat, uint32_t width, uint32_t height,
                    const uint8_t* rows, uint32_t stride);

}  // namespace tavro::win32
