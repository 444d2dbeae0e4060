// Ports that do nothing, for every port a platform leaves unfilled: the core calls its ports
// without asking whether they exist, and a missing one behaves like a system that has none of
// what it offers (no device, no windows, no fonts, an empty clipboard, no input method, a clock
// standing at 0, no debugger, single-byte characters).
#pragma once

#include "platform/platform.h"

namespace tavro {

// Fills every null port of platform with its null object. Idempotent.
void FillMissingPorts(Platform& platform);

}  // namespace tavro
