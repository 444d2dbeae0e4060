// The frame exports: set-up, the frame, window changes, the end of use and screenshots.
#include <new>

#include "exports/boundary.h"
#include "exports/context_access.h"
#include "include/tavro.h"

using tavro::Guarded;
using Context = tavro::D2DRAW;

extern "C" {

D2DRAW* TAVRO_API DxInit(HWND window, int width, int height, int fullScreen) {
    return Guarded<D2DRAW*>(nullptr, [&]() -> D2DRAW* {
        tavro::D2DRAW* context = tavro::CurrentContext();
        if (!context) {
            context = new tavro::D2DRAW(tavro::CurrentPlatform());
            tavro::SetCurrentContext(context);
            // A failed set-up is not reported here: the messages say why, and the drawing
            // exports fail on a context without a device. Running out of memory half way is
            // different: the half-made context goes, so a later DxInit starts afresh.
            try {
                context->Init(window, width, height, fullScreen != 0);
            } catch (...) {
                tavro::SetCurrentContext(nullptr);
                delete context;
                throw;
            }
        }
        return reinterpret_cast<D2DRAW*>(context);
    });
}

void TAVRO_API DxCoda(void) {
    Guarded(0, [] {
        tavro::D2DRAW* context = tavro::CurrentContext();
        if (context) {
            tavro::SetCurrentContext(nullptr);
            delete context;
        }
        return 0;
    });
}

int TAVRO_API DxStartDraw(int r, int g, int b) {
    return tavro::OnReadyContext(
        [&](Context& context) { return context.StartDraw(tavro::PackColour(r, g, b, 0xFF)); });
}

int TAVRO_API DxEndDraw(void) {
    return tavro::OnReadyContext([](Context& context) {
        context.EndDraw();  // a lost device that could not be reset is tried again next frame
        return 0;
    });
}

int TAVRO_API DxChangeWindow(int fullScreen) {
    return Guarded(-1, [&] {
        tavro::D2DRAW* context = tavro::ReadyContext(2);
        // Once the host has destroyed its window there is nothing to switch: the device then
        // counts as gone.
        if (!context || !context->platform().windows->IsWindow(context->window()))
            return -1;
        const bool wanted = (fullScreen & 0xFF) != 0;
        if (wanted != (context->fullScreen() != 0))
            context->ToggleFullScreen();
        return 0;
    });
}

int TAVRO_API DxSaveScreenshot(const char* fileName) {
    return tavro::OnReadyContext(
        [&](Context& context) { return context.RequestScreenshot(fileName) ? 0 : TAVRO_E_FAIL; });
}

}  // extern "C"
