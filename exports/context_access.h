// How every drawing export reaches the process-wide context.
#pragma once

#include "draw/context.h"
#include "exports/boundary.h"
#include "include/tavro.h"

namespace tavro {

// The context, or null after writing the null-context message `times` times.
D2DRAW* ContextOrReport(int times = 1);

// The context when it has a device; null when there is no context (reported as above) or its
// set-up failed.
D2DRAW* ReadyContext(int times = 1);

// The body of a drawing export: body(context) on a context with a device, TAVRO_E_FAIL otherwise
// (and with no context the null-context message); nothing escapes as an exception.
template <typename Body>
int OnReadyContext(Body&& body) noexcept {
    return Guarded(TAVRO_E_FAIL, [&] {
        D2DRAW* context = ReadyContext();
        return context ? static_cast<int>(body(*context)) : TAVRO_E_FAIL;
    });
}

// Packs the low bytes of the colour arguments into 0xAARRGGBB.
inline uint32_t PackColour(int r, int g, int b, int a) {
    return (static_cast<uint32_t>(a) & 0xFFu) << 24 | (static_cast<uint32_t>(r) & 0xFFu) << 16 |
           (static_cast<uint32_t>(g) & 0xFFu) << 8 | (static_cast<uint32_t>(b) & 0xFFu);
}

}  // namespace tavro
