#include "platform/fake/fake_platform.h"

namespace tavro {
namespace fake {

FakePlatform::FakePlatform() {
    platform_.graphics = &graphics;
    platform_.windows = &windows;
    platform_.fonts = &fonts;
    platform_.codePage = &codePage;
    platform_.debug = &debug;
    platform_.clock = &clock;
    platform_.clipboard = &clipboard;
    platform_.ime = &ime;
}

}  // namespace fake

// Natively there is no operating system underneath: the default is a process-wide fake.
Platform& DefaultPlatform() {
    static fake::FakePlatform instance;
    return instance.platform();
}

}  // namespace tavro
