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
        tavro::D2TEXTDRAW* text = context->GetTextDraw();
        if (!text)
            return kFail;  // out of memory: nothing was registered
        text->SelectFont(faceName, height, variant);
        return kOk;
    });
}

int TAVRO_API DxReleaseFont(const char* faceName, int height, int variant) {
    return Guarded(kFail, [&] {
        tavro::D2DRAW* context = tavro::ContextOrReport();
        if (!context)
            return kFail;
        tavro::D2TEXTDRAW* text = context->GetTextDraw();
        if (!text)
            return kFail;
        text->ReleaseFont(faceName, height, variant);
        return kOk;
    });
}

}  // extern "C"

extern "C" {

// The drawing exports fail like the other drawing exports without a usable device, and when the
// text drawer could not be allocated.
int TAVRO_API DxPlainMes(const char* text, int x, int y, float z, int r, int g, int b, int a) {
    return Guarded(kFail, [&] {
        tavro::D2DRAW* context = tavro::ReadyContext();
        if (!context)
            return kFail;
        tavro::D2TEXTDRAW* drawer = context->GetTextDraw();
        if (!drawer)
            return kFail;
        drawer->PlainMes(text, x, y, z, tavro::PackColour(r, g, b, a));
        return kOk;
    });
}

int TAVRO_API DxCenterMes(const char* text, int x, int y, float z, int r, int g, int b, int a) {
    return Guarded(kFail, [&] {
        tavro::D2DRAW* context = tavro::ReadyContext();
        if (!context)
            return kFail;
        tavro::D2TEXTDRAW* drawer = context->GetTextDraw();
        if (!drawer)
            return kFail;
        drawer->CenterMes(text, x, y, z, tavro::PackColour(r, g, b, a));
        return kOk;
    });
}

int TAVRO_API DxRotateMes(const char* text, int x, int y, float z, int size, float angle, int r,
                          int g, int b, int a) {
    return Guarded(kFail, [&] {
        tavro::D2DRAW* context = tavro::ReadyContext();
        if (!context)
            return kFail;
        tavro::D2TEXTDRAW* drawer = context->GetTextDraw();
        if (!drawer)
            return kFail;
        drawer->RotateMes(text, x, y, z, tavro::PackColour(r, g, b, a), size, angle);
        return kOk;
    });
}

}  // extern "C"
