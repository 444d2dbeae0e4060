/*
 * Finds the process-wide context for the exports at two levels: whatever context exists, with its
 * absence written to the debug output, or only one with a device.
 */
#include "exports/context_access.h"

#include "draw/messages.h"

namespace tavro {

D2DRAW* ContextOrReport(int times) {
    D2DRAW* context = CurrentContext();
    if (!context) {
        DebugOutput* debug = CurrentPlatform().debug;
        for (int i = 0; i < times && debug; ++i)
            debug->Write(kMsgNullContext);
    }
    return context;
}

D2DRAW* ReadyContext(int times) {
    D2DRAW* context = ContextOrReport(times);
    return context && context->device() ? context : nullptr;
}

}  // namespace tavro
