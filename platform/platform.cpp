#include "platform/platform.h"

namespace tavro {

namespace {
Platform* override_platform = nullptr;
}

Platform& CurrentPlatform() {
    return override_platform ? *override_platform : DefaultPlatform();
}

void SetPlatformForTesting(Platform* platform) {
    override_platform = platform;
}

}  // namespace tavro
