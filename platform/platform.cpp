/*
 * Picks the test platform when one is set, otherwise the linked default, and fills its empty ports
 * on every call.
 */
#include "platform/platform.h"

#include "platform/null_ports.h"

namespace tavro {

namespace {
Platform* override_platform = nullptr;
}

Platform& CurrentPlatform() {
    Platform& platform = override_platform ? *override_platform : DefaultPlatform();
    FillMissingPorts(platform);
    return platform;
}

void SetPlatformForTesting(Platform* platform) {
    override_platform = platform;
}

}  // namespace tavro
