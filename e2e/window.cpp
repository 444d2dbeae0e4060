/*
 * Gives tests a real window that logs its messages, and runs a named piece of the host in a second
 * process under the debug API. The window procedure appends to a map keyed by window handle, which
 * TestWindow's methods read back; posted messages reach it only once something pumps the thread's
 * queue. Child bodies sit in a second map, filled by registrars and searched by FindChild.
 * DebugStringsOfChild starts the host with the child's name and answers its debug events until it
 * exits.
 */
#include "window.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace e2e {

namespace {

std::map<HWND, std::vector<Received>>& Logs() {
    static std::map<HWND, std::vector<Received>> logs;
    return logs;
}

LRESULT CALLBACK TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Keyed by handle because messages already arrive inside CreateWindowA, before hwnd_ is
    // assigned.
    Logs()[hwnd].push_back(Received{message, wParam, lParam});
    if (message >= WM_USER)
        return TestWindow::kOwnResult;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

const char* WindowClass() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = TestWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = "TavroE2E";
        RegisterClassA(&wc);
        registered = true;
    }
    return "TavroE2E";
}

std::map<std::string, ChildBody>& Children() {
    // Built on first use, since registrars in other source files run during static initialisation,
    // in no fixed order between files.
    static std::map<std::string, ChildBody> children;
    return children;
}

}  // namespace

TestWindow::TestWindow(int width, int height) {
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // AdjustWindowRect moves left and top below zero, so the outer size is right - left, not
    // right.
    RECT r{0, 0, width, height};
    AdjustWindowRect(&r, style, FALSE);
    hwnd_ = CreateWindowA(WindowClass(), "tavro e2e", style, 40, 30, r.right - r.left,
                          r.bottom - r.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ShowWindow(hwnd_, SW_SHOW);
    Pump();
}

TestWindow::~TestWindow() {
    DestroyWindow(hwnd_);
    Pump();
    // Erased last: the messages sent during destruction would create the entry again, and Windows
    // can reuse the handle value.
    Logs().erase(hwnd_);
}

WNDPROC TestWindow::OwnProcedure() {
    return TestWindowProc;
}

const std::vector<Received>& TestWindow::received() const {
    return Logs()[hwnd_];
}

int TestWindow::CountOf(UINT message) const {
    int n = 0;
    for (const Received& r : received())
        n += r.message == message ? 1 : 0;
    return n;
}

void TestWindow::ClearReceived() {
    Logs()[hwnd_].clear();
}

void TestWindow::Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

std::string TempPath(const char* stem, const char* extension) {
    static int counter = 0;
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    char path[MAX_PATH + 64];
    // GetTempPathA's result ends in a backslash, so none is added. The process id separates a host
    // from its child, the counter the calls within one process.
    std::snprintf(path, sizeof path, "%stavro_%s_%lu_%d.%s", dir, stem, GetCurrentProcessId(),
                  ++counter, extension);
    return path;
}

std::string TestFontPath() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A truncated path returns MAX_PATH and becomes empty here; find_last_of then gives npos, npos
    // + 1 wraps to 0, and the bare file name is left.
    const std::string self(path, n < MAX_PATH ? n : 0);
    return self.substr(0, self.find_last_of("\\/") + 1) + "tavro_test.ttf";
}

ChildRegistrar::ChildRegistrar(const char* name, ChildBody body) {
    Children()[name] = body;
}

ChildBody FindChild(const char* name) {
    const auto it = Children().find(name);
    return it == Children().end() ? nullptr : it->second;
}

std::vector<std::string> DebugStringsOfChild(const char* name, DWORD* exitCode,
                                             std::vector<DWORD>* exceptions) {
    std::vector<std::string> strings;
    *exitCode = 0xFFFFFFFFu;
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string command = std::string("\"") + self + "\" --child " + name;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS,
                        nullptr, nullptr, &si, &pi)) {
        return strings;
    }
    for (bool running = true; running;) {
        DEBUG_EVENT event{};
        // The minute is per event, not for the whole run; on a timeout *exitCode keeps 0xFFFFFFFF.
        if (!WaitForDebugEvent(&event, 60000))
            break;
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
            case OUTPUT_DEBUG_STRING_EVENT: {
                const auto& info = event.u.DebugString;
                std::string text(info.nDebugStringLength, '\0');
                SIZE_T got = 0;
                ReadProcessMemory(pi.hProcess, info.lpDebugStringData, &text[0], text.size(), &got);
                text.resize(got);
                while (!text.empty() && text.back() == '\0')
                    text.pop_back();
                strings.push_back(text);
                break;
            }
            case EXCEPTION_DEBUG_EVENT:
                // Only the loader's first breakpoint is ours to swallow.
                if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
                    // Passes the exception on to the child's own handlers. One that nobody handles
                    // is reported a second time, and so listed twice.
                    status = DBG_EXCEPTION_NOT_HANDLED;
                    if (exceptions)
                        exceptions->push_back(event.u.Exception.ExceptionRecord.ExceptionCode);
                }
                break;
            case CREATE_PROCESS_DEBUG_EVENT:
                if (event.u.CreateProcessInfo.hFile)
                    CloseHandle(event.u.CreateProcessInfo.hFile);
                break;
            case LOAD_DLL_DEBUG_EVENT:
                if (event.u.LoadDll.hFile)
                    CloseHandle(event.u.LoadDll.hFile);
                break;
            case EXIT_PROCESS_DEBUG_EVENT:
                *exitCode = event.u.ExitProcess.dwExitCode;
                running = false;
                break;
        }
        // The child stays frozen until this call, which is why its memory can be read above; the
        // exit event needs it too.
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return strings;
}

}  // namespace e2e
