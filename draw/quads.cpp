// The quad primitives of the drawing context: every filled rectangle, image copy and glyph is
// built here and queued into the sprite batch.
#include <cmath>

#include "draw/context.h"

namespace tavro {

HResult D2DRAW::QueueQuad(float cx, float cy, float z, float width, float height, Source src,
                          uint32_t quadColour, const float* angle) {
    const float tw = static_cast<float>(quadTexWidth);
    const float th = static_cast<float>(quadTexHeight);
    const float uLeft = src.x / tw, uRight = (src.x + src.width) / tw;
    const float vTop = src.y / th, vBottom = (src.y + src.height) / th;

    const float hw = width * 0.5f, hh = height * 0.5f;
    float dx[4] = {-hw, hw, hw, -hw};
    float dy[4] = {-hh, -hh, hh, hh};
    if (angle) {
        // The roll matrix about z, y pointing down: a positive angle turns clockwise on screen.
        const float c = std::cos(*angle), s = std::sin(*angle);
        for (int k = 0; k < 4; ++k) {
            const float x = dx[k], y = dy[k];
            dx[k] = x * c - y * s;
            dy[k] = x * s + y * c;
        }
    }
    const float sx = static_cast<float>(presentParams.BackBufferWidth);
    const float sy = static_cast<float>(presentParams.BackBufferHeight);
    const float lw = static_cast<float>(logicalWidth), lh = static_cast<float>(logicalHeight);

    // Built in place: copying a freshly written quad would stall on store forwarding.
    QueuedQuad* quad = batch.Reserve();
    if (!quad)
        return kFail;
    for (int k = 0; k < 4; ++k) {
        // Half-pixel shift: texel centres fall on pixel centres.
        float x = cx + dx[k] - 0.5f;
        float y = cy + dy[k] - 0.5f;
        if (scaled) {
            x = x * sx / lw;
            y = y * sy / lh;
        }
        quad->corners.x[k] = x;
        quad->corners.y[k] = y;
    }
    quad->z = z;
    quad->diffuse = quadColour;
    quad->uLeft = uLeft;
    quad->uRight = uRight;
    quad->vTop = vTop;
    quad->vBottom = vBottom;
    batch.Commit(quadTexture, blendMode);
    return kOk;
}

namespace {
float F(int32_t v) {
    return static_cast<float>(v);
}
float U(uint32_t v) {
    return static_cast<float>(v);
}
}  // namespace

void D2DRAW::UseSlot(int32_t slot) {
    const TAVROSINGLETEXTURE* s = textures.Slot(slot);
    if (s && s->texture) {
        quadTexture = s->texture;
        quadTexWidth = s->width;
        quadTexHeight = s->height;
    } else {
        quadTexture = nullptr;
        quadTexWidth = 1;
        quadTexHeight = 1;
    }
}

HResult D2DRAW::GFill(int32_t x, int32_t y, float z, int32_t width, int32_t height,
                      uint32_t quadColour) {
    quadTexture = nullptr;
    quadTexWidth = quadTexHeight = 1;
    return QueueQuad(F(x), F(y), z, F(width), F(height), {0, 0, 1, 1}, quadColour, nullptr);
}

HResult D2DRAW::GFillRect(int32_t left, int32_t top, float z, int32_t width, int32_t height,
                          uint32_t quadColour) {
    quadTexture = nullptr;
    quadTexWidth = quadTexHeight = 1;
    return QueueQuad(F(left) + F(width) * 0.5f, F(top) + F(height) * 0.5f, z, F(width), F(height),
                     {0, 0, 1, 1}, quadColour, nullptr);
}

HResult D2DRAW::GTexQuad(gfx::Texture* texture, uint32_t texWidth, uint32_t texHeight,
                         uint32_t srcX, uint32_t srcY, int32_t centreX, int32_t centreY, float z,
                         int32_t width, int32_t height, uint32_t quadColour) {
    quadTexture = texture;
    quadTexWidth = texWidth;
    quadTexHeight = texHeight;
    return QueueQuad(F(centreX), F(centreY), z, F(width), F(height),
                     {U(srcX), U(srcY), F(width), F(height)}, quadColour, nullptr);
}

HResult D2DRAW::GTexQuadRotate(gfx::Texture* texture, uint32_t texWidth, uint32_t texHeight,
                               uint32_t srcX, uint32_t srcY, int32_t centreX, int32_t centreY,
                               float z, int32_t width, int32_t height, float angle,
                               int32_t srcWidth, int32_t srcHeight, uint32_t quadColour) {
    quadTexture = texture;
    quadTexWidth = texWidth;
    quadTexHeight = texHeight;
    return QueueQuad(F(centreX), F(centreY), z, F(width), F(height),
                     {U(srcX), U(srcY), F(srcWidth), F(srcHeight)}, quadColour, &angle);
}

HResult D2DRAW::GCopy(int32_t slot, int32_t x, int32_t y, float z, int32_t srcX, int32_t srcY,
                      int32_t width, int32_t height) {
    UseSlot(slot);
    return QueueQuad(F(x), F(y), z, F(width), F(height), {F(srcX), F(srcY), F(width), F(height)},
                     colour, nullptr);
}

HResult D2DRAW::GRotate(int32_t slot, int32_t x, int32_t y, float z, int32_t width, int32_t height,
                        float angle, int32_t srcX, int32_t srcY, int32_t srcWidth,
                        int32_t srcHeight) {
    UseSlot(slot);
    return QueueQuad(F(x), F(y), z, F(width), F(height),
                     {F(srcX), F(srcY), F(srcWidth), F(srcHeight)}, colour, &angle);
}

HResult D2DRAW::GExecute() {
    batch.Flush(device);
    return kOk;
}

void D2DRAW::SetMode(int32_t newBlendMode, int32_t alpha) {
    blendMode = newBlendMode;
    if (newBlendMode == 0) {
        colour = 0xFFFFFFFFu;
    } else {
        const uint32_t a = alpha < 0 ? 0u : (alpha > 255 ? 255u : static_cast<uint32_t>(alpha));
        colour = a << 24 | 0x00FFFFFFu;
    }
}

}  // namespace tavro
