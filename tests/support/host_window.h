// A host window for the control tests: a fake window whose own procedure records every message
// that reaches it, and the mouse position packing of lParam.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/fake/fake_platform.h"

namespace tavro::test {

// What the host's own procedure returns, so a test can tell it was reached.
constexpr intptr_t kHostResult = 77;

struct HostMessage {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// The host's own window procedure: records what reaches it and returns kHostResult.
intptr_t TAVRO_CALLBACK HostProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                                 intptr_t lParam);
// Every message HostProc received since the last ClearHostMessages.
std::vector<HostMessage>& HostMessages();
void ClearHostMessages();

// A new fake window of that client size with HostProc as its procedure.
WindowHandle NewHostWindow(fake::FakePlatform& fake, int32_t width = 640, int32_t height = 480);

// lParam of a mouse message at client (x, y): the low and high words.
intptr_t MouseAt(int x, int y);

}  // namespace tavro::test
