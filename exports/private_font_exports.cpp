// The private-font exports: a host's own font files and font bytes, for this process only.
#include <climits>

#include "exports/boundary.h"
#include "exports/context_access.h"
#include "include/tavro.h"
#include "text/private_fonts.h"

namespace {

// Like the font exports, they need a context but no device. add(fonts) gives the number of
// fonts added, 0 when refused.
template <typename Add>
int WithPrivateFonts(Add&& add) noexcept {
    return tavro::Guarded(TAVRO_E_FAIL, [&] {
        tavro::D2DRAW* context = tavro::ContextOrReport();
        tavro::PrivateFonts* fonts = context ? tavro::PrivateFontsOf(*context) : nullptr;
        const uint32_t added = fonts ? add(*fonts) : 0;
        if (added == 0)
            return TAVRO_E_FAIL;
        return added > INT_MAX ? INT_MAX : static_cast<int>(added);
    });
}

}  // namespace

extern "C" {

int TAVRO_API DxAddFontFile(const char* path) {
    return WithPrivateFonts([&](tavro::PrivateFonts& fonts) { return fonts.AddFile(path); });
}

int TAVRO_API DxAddFontMem(const void* data, unsigned int size) {
    return WithPrivateFonts(
        [&](tavro::PrivateFonts& fonts) { return fonts.AddMemory(data, size); });
}

}  // extern "C"
