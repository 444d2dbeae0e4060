// Stand-in for DxGMode until the sprite batch lands.
#include "exports/boundary.h"
#include "exports/context_access.h"
#include "include/tavro.h"

extern "C" int TAVRO_API DxGMode(int mode, int alpha) {
    return tavro::Guarded(tavro::kFail, [&] {
        tavro::D2DRAW* context = tavro::ReadyContext();
        if (!context)
            return tavro::kFail;
        context->blendMode = mode;
        // Out-of-range alpha is clamped, then packed above white: 128 gives 0x80FFFFFF, 300 gives
        // 0xFFFFFFFF. Mode 0 ignores alpha and stays opaque white.
        const uint32_t a = alpha < 0 ? 0u : (alpha > 255 ? 255u : static_cast<uint32_t>(alpha));
        context->colour = mode == 0 ? 0xFFFFFFFFu : (a << 24 | 0xFFFFFFu);
        return tavro::kOk;
    });
}
