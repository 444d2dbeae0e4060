// The sprite exports: filled and copied quads, the blend mode, the flush and the texture slots.
#include "exports/context_access.h"
#include "include/tavro.h"

using Context = tavro::D2DRAW;
using tavro::OnReadyContext;

extern "C" {

int TAVRO_API DxGFill(int x, int y, float z, int width, int height, int r, int g, int b, int a) {
    return OnReadyContext([&](Context& context) {
        // PackColour keeps the low byte of each argument, so out-of-range values wrap instead of
        // clamping: 256 becomes 0 and -1 becomes 255. For example, r 255, g 128, b 0, a 255 packs
        // to 0xFFFF8000.
        return context.GFill(x, y, z, width, height, tavro::PackColour(r, g, b, a));
    });
}

int TAVRO_API DxGCopy(int x, int y, float z, int slot, int srcX, int srcY, int width, int height) {
    // The context takes the slot first, the export takes it after z. Numbers convert silently
    // between int and float, so a mixed-up order here would still compile.
    return OnReadyContext(
        [&](Context& context) { return context.GCopy(slot, x, y, z, srcX, srcY, width, height); });
}

int TAVRO_API DxGRotate(int x, int y, float z, int width, int height, float angle, int slot,
                        int srcX, int srcY, int srcWidth, int srcHeight) {
    return OnReadyContext([&](Context& context) {
        return context.GRotate(slot, x, y, z, width, height, angle, srcX, srcY, srcWidth,
                               srcHeight);
    });
}

int TAVRO_API DxGMode(int mode, int alpha) {
    return OnReadyContext([&](Context& context) {
        // The host learns nothing about the mode or alpha it passed: 0 says only that a ready
        // context took the call without an exception.
        context.SetMode(mode, alpha);
        return 0;
    });
}

int TAVRO_API DxGExecute(void) {
    return OnReadyContext([](Context& context) { return context.GExecute(); });
}

int TAVRO_API DxGLoad(const char* fileName, int slot) {
    // The bool is turned round for the host, to whom 0 means success.
    return OnReadyContext(
        [&](Context& context) { return context.GLoad(fileName, slot) ? 0 : TAVRO_E_FAIL; });
}

int TAVRO_API DxGLoadMem(const void* data, unsigned int size, int slot) {
    return OnReadyContext(
        [&](Context& context) { return context.GLoadMem(data, size, slot) ? 0 : TAVRO_E_FAIL; });
}

int TAVRO_API DxGGetSize(int slot, int* width, int* height) {
    // Zero first, so that a caller who skips the result never reads a stale size.
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    return OnReadyContext([&](Context& context) {
        const tavro::TAVROSINGLETEXTURE* s = context.textures().Slot(slot);
        // Both a null entry and an entry without a texture fail here, leaving the sizes at the
        // zeros written above.
        if (!s || !s->texture)
            return TAVRO_E_FAIL;
        // Either pointer may be null; with both null the call still tells whether the slot holds a
        // texture.
        if (width)
            *width = static_cast<int>(s->imageWidth);
        if (height)
            *height = static_cast<int>(s->imageHeight);
        return 0;
    });
}

}  // extern "C"
