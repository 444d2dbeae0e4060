// The quad primitives of the drawing context: every filled rectangle, image copy and glyph is
// built here and queued into the sprite batch.
#include <cmath>

#include "draw/context.h"
#include "include/tavro.h"

namespace tavro {

// Queues one quad whose edges are offsets from the centre (cx, cy), with corners in the order
// top-left, top-right, bottom-right, bottom-left that ExpandQuad expects. Nothing is queued when
// the batch has no record to give.
HResult D2DRAW::QueueQuad(float cx, float cy, float z, float left, float top, float right,
                          float bottom, gfx::Texture* texture, uint32_t texWidth,
                          uint32_t texHeight, Source src, uint32_t quadColour, const float* angle) {
    const float tw = static_cast<float>(texWidth);
    const float th = static_cast<float>(texHeight);
    // Texels become fractions of the texture: 32 texels from 64 in a width of 256 give 0.25 to
    // 0.375. The size must not be zero, which is why untextured callers pass 1 x 1.
    const float uLeft = src.x / tw, uRight = (src.x + src.width) / tw;
    const float vTop = src.y / th, vBottom = (src.y + src.height) / th;

    float dx[4] = {left, right, right, left};
    float dy[4] = {top, top, bottom, bottom};
    // A null angle skips the rotation. The offsets turn before the centre is added, so the quad
    // spins in place.
    if (angle) {
        // The roll matrix about z, y pointing down: a positive angle turns clockwise on screen.
        const float c = std::cos(*angle), s = std::sin(*angle);
        for (int k = 0; k < 4; ++k) {
            // Both are copied first because dx[k] is overwritten before dy[k] is worked out. A
            // quarter turn takes (10, 0) to (0, 10), which is downwards.
            const float x = dx[k], y = dy[k];
            dx[k] = x * c - y * s;
            dy[k] = x * s + y * c;
        }
    }
    const float sx = static_cast<float>(presentParams_.BackBufferWidth);
    const float sy = static_cast<float>(presentParams_.BackBufferHeight);
    const float lw = static_cast<float>(logicalWidth_), lh = static_cast<float>(logicalHeight_);

    // Built in place: copying a freshly written quad would stall on store forwarding.
    QueuedQuad* quad = batch_.Reserve();
    if (!quad)
        return TAVRO_E_FAIL;
    for (int k = 0; k < 4; ++k) {
        // Half-pixel shift: texel centres fall on pixel centres.
        float x = cx + dx[k] - 0.5f;
        float y = cy + dy[k] - 0.5f;
        // Maps logical units to back buffer pixels: at 640 logical over 1280 actual, 89.5 becomes
        // 179.
        if (scaled_) {
            x = x * sx / lw;
            y = y * sy / lh;
        }
        // All x values lie together, then all y values, the layout ExpandQuadSse2 loads four at a
        // time.
        quad->corners.x[k] = x;
        quad->corners.y[k] = y;
    }
    quad->z = z;
    quad->diffuse = quadColour;
    quad->uLeft = uLeft;
    quad->uRight = uRight;
    quad->vTop = vTop;
    quad->vBottom = vBottom;
    // The quad takes the blend mode in force now, so a later SetMode does not change it.
    return batch_.Commit(texture, blendMode_) ? 0 : TAVRO_E_FAIL;
}

namespace {
// Exact up to 16777216 in magnitude; beyond that a float may round.
float F(int32_t v) {
    return static_cast<float>(v);
}
float U(uint32_t v) {
    return static_cast<float>(v);
}
}  // namespace

D2DRAW::QuadTexture D2DRAW::SlotTexture(int32_t slot) const {
    const TAVROSINGLETEXTURE* s = textures_.Slot(slot);
    // An empty slot yields a null texture of 1 x 1, so the copy is still queued, untextured, and
    // QueueQuad never divides by zero.
    return s && s->texture ? QuadTexture{s->texture, s->width, s->height}
                           : QuadTexture{nullptr, 1, 1};
}

HResult D2DRAW::GFill(int32_t x, int32_t y, float z, int32_t width, int32_t height,
                      uint32_t quadColour) {
    // x and y go in as the centre, where GFillRect takes the top-left corner.
    return QueueQuad(F(x), F(y), z, F(width), F(height), nullptr, 1, 1, {0, 0, 1, 1}, quadColour,
                     nullptr);
}

HResult D2DRAW::GFillRect(int32_t left, int32_t top, float z, int32_t width, int32_t height,
                          uint32_t quadColour) {
    // Half is taken in floating point, so odd sizes stay exact: left 10 and width 5 give a centre
    // of 12.5.
    return QueueQuad(F(left) + F(width) * 0.5f, F(top) + F(height) * 0.5f, z, F(width), F(height),
                     nullptr, 1, 1, {0, 0, 1, 1}, quadColour, nullptr);
}

HResult D2DRAW::GTexQuad(gfx::Texture* texture, uint32_t texWidth, uint32_t texHeight,
                         uint32_t srcX, uint32_t srcY, int32_t centreX, int32_t centreY, float z,
                         int32_t width, int32_t height, uint32_t quadColour) {
    // The source has the size of the quad, so texels map one to one before any scaling.
    return QueueQuad(F(centreX), F(centreY), z, F(width), F(height), texture, texWidth, texHeight,
                     {U(srcX), U(srcY), F(width), F(height)}, quadColour, nullptr);
}

HResult D2DRAW::GTexQuadRotate(gfx::Texture* texture, uint32_t texWidth, uint32_t texHeight,
                               uint32_t srcX, uint32_t srcY, int32_t centreX, int32_t centreY,
                               float z, int32_t width, int32_t height, float angle,
                               int32_t srcWidth, int32_t srcHeight, uint32_t quadColour) {
    // Source and quad sizes are separate here, so the image can stretch as well as turn; the angle
    // is in radians.
    return QueueQuad(F(centreX), F(centreY), z, F(width), F(height), texture, texWidth, texHeight,
                     {U(srcX), U(srcY), F(srcWidth), F(srcHeight)}, quadColour, &angle);
}

HResult D2DRAW::GTexQuadPart(gfx::Texture* texture, uint32_t texWidth, uint32_t texHeight,
                             uint32_t srcX, uint32_t srcY, int32_t centreX, int32_t centreY,
                             float z, int32_t width, int32_t height, const Rect& part,
                             uint32_t quadColour) {
    // The centre is that of the whole image, and part is measured from its top-left corner. For a
    // width of 100, a part from 25 to 75 gives offsets -25 to 25 and a source 50 wide starting at
    // srcX + 25, so the part lands where it would in the full image.
    const float hw = F(width) * 0.5f, hh = F(height) * 0.5f;
    return QueueQuad(F(centreX), F(centreY), z, -hw + F(part.left), -hh + F(part.top),
                     -hw + F(part.right), -hh + F(part.bottom), texture, texWidth, texHeight,
                     {U(srcX) + F(part.left), U(srcY) + F(part.top), F(part.right - part.left),
                      F(part.bottom - part.top)},
                     quadColour, nullptr);
}

HResult D2DRAW::GCopy(int32_t slot, int32_t x, int32_t y, float z, int32_t srcX, int32_t srcY,
                      int32_t width, int32_t height) {
    const QuadTexture t = SlotTexture(slot);
    // Tinted with the colour SetMode left, unlike the fills and GTexQuad calls, which are given
    // theirs.
    return QueueQuad(F(x), F(y), z, F(width), F(height), t.texture, t.width, t.height,
                     {F(srcX), F(srcY), F(width), F(height)}, colour_, nullptr);
}

HResult D2DRAW::GRotate(int32_t slot, int32_t x, int32_t y, float z, int32_t width, int32_t height,
                        float angle, int32_t srcX, int32_t srcY, int32_t srcWidth,
                        int32_t srcHeight) {
    const QuadTexture t = SlotTexture(slot);
    return QueueQuad(F(x), F(y), z, F(width), F(height), t.texture, t.width, t.height,
                     {F(srcX), F(srcY), F(srcWidth), F(srcHeight)}, colour_, &angle);
}

HResult D2DRAW::GExecute() {
    batch_.Flush(device_);
    return kOk;
}

void D2DRAW::SetMode(int32_t newBlendMode, int32_t alpha) {
    // Affects later quads only, since a queued record already holds its colour. Alpha 128 gives
    // 0x80FFFFFF; mode 0 ignores alpha.
    blendMode_ = newBlendMode;
    if (newBlendMode == 0) {
        colour_ = 0xFFFFFFFFu;
    } else {
        const uint32_t a = alpha < 0 ? 0u : (alpha > 255 ? 255u : static_cast<uint32_t>(alpha));
        colour_ = a << 24 | 0x00FFFFFFu;
    }
}

}  // namespace tavro
