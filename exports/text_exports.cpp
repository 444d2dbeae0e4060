// The text exports: fonts, and lines of text drawn with the current font.
#include "exports/boundary.h"
#include "exports/context_access.h"
#include "include/tavro.h"
#include "text/text_draw.h"

using tavro::Guarded;
using tavro::kFail;
using tavro::kOk;

extern "C" {

int TAVRO_API DxSetFont(const char* faceName, int height, int variant) {
    return Guarded(kFail, [&] {
        // Registering needs no device, so a context whose set-up failed still takes fonts.
        tavro::D2DRAW* context = tavro::ContextOrReport();
        if (!context)
            return kFail;
        if (tavro::D2TEXTDRAW* text = context->GetTextDraw())
            text->SelectFont(faceName, height, variant);
        return kOk;
    });
}

int TAVRO_API DxReleaseFont(const char* faceName, int height, int variant) {
    return Guarded(kFail, [&] {
        tavro::D2DRAW* context = tavro::ContextOrReport();
        if (!context)
            return kFail;
        if (tavro::D2TEXTDRAW* text = context->GetTextDraw())
            text->ReleaseFont(faceName, height, variant);
        return kOk;
    });
}

}  // extern "C"
