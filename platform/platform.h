// Everything the core reaches of the operating system, handed to the drawing context when it is
// made: the real adapters in the DLL, the recording fake in the native tests.
#pragma once

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/debug.h"
#include "platform/font_system.h"
#include "platform/graphics.h"
#include "platform/ime.h"
#include "platform/window.h"

namespace tavro {

// One of each port. CurrentPlatform fills the ones a platform leaves null with null objects
// (platform/null_ports.h), so the core never checks whether a port exists.
struct Platform {
    gfx::Graphics* graphics;
    WindowSystem* windows;
    FontSystem* fonts;
    Clipboard* clipboard;
    Ime* ime;
    Clock* clock;
    DebugOutput* debug;
    CodePage* codePage;
};

// The platform the exports use, every port filled. The DLL's adapters provide the default; tests
// replace it.
Platform& CurrentPlatform();
void SetPlatformForTesting(Platform* platform);  // null puts the default back

// Defined by whichever platform is linked in: platform/win32 in the DLL, platform/fake natively.
Platform& DefaultPlatform();

}  // namespace tavro
