/*
 * Backs a fake window with a procedure that appends each message to one process-wide vector. Tests
 * read that log through HostMessages; it outlives a single test, so earlier messages stay until
 * ClearHostMessages runs.
 */
#include "tests/support/host_window.h"

namespace tavro::test {

std::vector<HostMessage>& HostMessages() {
    static std::vector<HostMessage> messages;
    return messages;
}

void ClearHostMessages() {
    HostMessages().clear();
}

intptr_t TAVRO_CALLBACK HostProc(WindowHandle, uint32_t message, uintptr_t wParam,
                                 intptr_t lParam) {
    HostMessages().push_back(HostMessage{message, wParam, lParam});
    return kHostResult;
}

WindowHandle NewHostWindow(fake::FakePlatform& fake, int32_t width, int32_t height) {
    WindowHandle window = fake.windows.NewWindow(width, height);
    fake.windows.State(window).procedure = &HostProc;
    return window;
}

intptr_t MouseAt(int x, int y) {
    // Narrowing to uint16_t first keeps a negative x out of the high word: (-1, 2) packs to
    // 0x0002FFFF.
    return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                                 static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}

}  // namespace tavro::test
