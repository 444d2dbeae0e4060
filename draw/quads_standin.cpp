// Stand-in for the quad primitives until they land: builds the four vertices and queues them.
#include <cmath>

#include "draw/context.h"

namespace tavro {

namespace {

// Fills v clockwise from the top-left corner around the centre (cx, cy). w and h size the quad,
// while sw and sh say how many texels it shows. The texture size is read from the context, so
// callers must store it there first.
void Build(D2DRAW& c, QUADVERTEX v[4], float cx, float cy, float z, float w, float h, float sw,
           float sh, uint32_t colour, bool rotate, float angle) {
    const float tw = static_cast<float>(c.quadTexWidth), th = static_cast<float>(c.quadTexHeight);
    // The source starts at the texture's origin: 64 texels of a 256 wide texture give u1 = 0.25.
    const float u0 = 0, u1 = sw / tw, v0 = 0, v1 = sh / th;
    const float dx[4] = {-w * 0.5f, w * 0.5f, w * 0.5f, -w * 0.5f};
    const float dy[4] = {-h * 0.5f, -h * 0.5f, h * 0.5f, h * 0.5f};
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    const float cs = std::cos(angle), sn = std::sin(angle);
    for (int k = 0; k < 4; ++k) {
        // Turns the offset before the centre is added; otherwise the quad would swing around the
        // screen's origin.
        float x = rotate ? dx[k] * cs - dy[k] * sn : dx[k];
        float y = rotate ? dx[k] * sn + dy[k] * cs : dy[k];
        x = cx + x - 0.5f;
        y = cy + y - 0.5f;
        // Scaling comes last, on the shifted position: 9.5 at 800 logical over 1600 actual becomes
        // 19.
        if (c.scaled) {
            x = x * static_cast<float>(c.presentParams.BackBufferWidth) /
                static_cast<float>(c.logicalWidth);
            y = y * static_cast<float>(c.presentParams.BackBufferHeight) /
                static_cast<float>(c.logicalHeight);
        }
        v[k] = QUADVERTEX{x, y, z, z, colour, us[k], vs[k]};
    }
}

}  // namespace

HResult D2DRAW::GTexQuad(gfx::Texture* texture, uint32_t texWidth, uint32_t texHeight,
                         int32_t centreX, int32_t centreY, float z, int32_t width, int32_t height,
                         uint32_t colour_) {
    // Set before Build, which divides by these sizes; they stay on the context afterwards.
    quadTexture = texture;
    quadTexWidth = texWidth;
    quadTexHeight = texHeight;
    QUADVERTEX v[4];
    Build(*this, v, static_cast<float>(centreX), static_cast<float>(centreY), z,
          static_cast<float>(width), static_cast<float>(height), static_cast<float>(width),
          static_cast<float>(height), colour_, false, 0);
    // Uses the blend mode that DxGMode last stored on the context.
    return batch.Insert(v, texture, blendMode) ? kOk : kFail;
}

HResult D2DRAW::GTexQuadRotate(gfx::Texture* texture, uint32_t texWidth, uint32_t texHeight,
                               int32_t centreX, int32_t centreY, float z, int32_t width,
                               int32_t height, float angle, int32_t srcWidth, int32_t srcHeight,
                               uint32_t colour_) {
    quadTexture = texture;
    quadTexWidth = texWidth;
    quadTexHeight = texHeight;
    QUADVERTEX v[4];
    // Unlike GTexQuad, the texel size is given apart from the quad's, so the image may be
    // stretched.
    Build(*this, v, static_cast<float>(centreX), static_cast<float>(centreY), z,
          static_cast<float>(width), static_cast<float>(height), static_cast<float>(srcWidth),
          static_cast<float>(srcHeight), colour_, true, angle);
    return batch.Insert(v, texture, blendMode) ? kOk : kFail;
}

}  // namespace tavro
