/*
 * Stages a child run: makes a folder, copies the running program, the DLL and the proxy into it,
 * starts the copy with an edited environment and waits for it. The log is then read as text,
 * TaggedLines picking lines by their first word and the field functions taking values out of them.
 * Log, captures and report live in that folder, so they must be read before the next Run or the
 * object's end, both of which delete it.
 */
#include "proxy.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "harness.h"
#include "window.h"

namespace e2e {

namespace {

// The directory of a module's file, with a trailing backslash.
std::string DirectoryOf(HMODULE module) {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(module, path, MAX_PATH);
    std::string dir(path, n);
    // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the result is
    // empty.
    return dir.substr(0, dir.find_last_of('\\') + 1);
}

std::string FileNameOf(HMODULE module) {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(module, path, MAX_PATH);
    const std::string full(path, n);
    return full.substr(full.find_last_of('\\') + 1);
}

// A name of its own, so that Wine's per-program setting below reaches the child only.
const char kProxied[] = "tavro_e2e_proxied.exe";

// Wine takes the d3d9.dll beside that program (the prefix's per-program DLL setting).
bool PreferTheProxy() {
    HKEY key = nullptr;
    const std::string keyName =
        std::string("Software\\Wine\\AppDefaults\\") + kProxied + "\\DllOverrides";
    const char kNativeFirst[] = "native,builtin";
    // The size passed counts the terminating NUL, which a REG_SZ value has to include.
    const bool set =
        RegCreateKeyExA(HKEY_CURRENT_USER, keyName.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) == ERROR_SUCCESS &&
        RegSetValueExA(key, "d3d9", 0, REG_SZ, reinterpret_cast<const BYTE*>(kNativeFirst),
                       sizeof kNativeFirst) == ERROR_SUCCESS;
    if (key)
        RegCloseKey(key);
    return set;
}

void RemoveFolder(const std::string& dir) {
    WIN32_FIND_DATAA found;
    const HANDLE walk = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (walk != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            // Following ".." would climb out and empty the parent folder.
            if (name == "." || name == "..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFolder(dir + "\\" + name);
            else
                DeleteFileA((dir + "\\" + name).c_str());
        } while (FindNextFileA(walk, &found));
        FindClose(walk);
    }
    RemoveDirectoryA(dir.c_str());
}

}  // namespace

ProxyRun::~ProxyRun() {
    Remove();
}

void ProxyRun::Remove() {
    // RemoveFolder adds its own backslash, so the trailing one is cut; the cleared path makes a
    // second call do nothing.
    if (!stage_.empty())
        RemoveFolder(stage_.substr(0, stage_.size() - 1));
    stage_.clear();
}

std::string ProxyRun::capture(int frame) const {
    char name[32];
    std::snprintf(name, sizeof name, "\\frame-%06d.bmp", frame);
    return out_ + name;
}

bool ProxyRun::Run(const char* child, const std::vector<std::string>& settings, DWORD timeoutMs) {
    Remove();
    // Reset first, so that a run failing before its start does not show the previous child's code.
    exitCode_ = 0xFFFFFFFFu;
    const std::string bin = DirectoryOf(nullptr);
    const char* given = std::getenv("TAVRO_D3D9PROXY");
    const std::string proxy = given ? given : bin + "..\\d3d9proxy\\d3d9.dll";
    if (GetFileAttributesA(proxy.c_str()) == INVALID_FILE_ATTRIBUTES) {
        Fail(__FILE__, __LINE__, "no d3d9 proxy at " + proxy + " (the build makes it)");
        return false;
    }
    stage_ = TempPath("proxy", "d") + "\\";
    out_ = stage_ + "out";
    CreateDirectoryA(stage_.c_str(), nullptr);
    CreateDirectoryA(out_.c_str(), nullptr);
    const std::string dll = FileNameOf(Library());
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (!CopyFileA(self, (stage_ + kProxied).c_str(), FALSE) ||
        !CopyFileA((DirectoryOf(Library()) + dll).c_str(), (stage_ + dll).c_str(), FALSE) ||
        !CopyFileA(proxy.c_str(), (stage_ + "d3d9.dll").c_str(), FALSE) || !PreferTheProxy()) {
        Fail(__FILE__, __LINE__, "cannot stage the child under the proxy in " + stage_);
        return false;
    }

    std::string env;
    // The block is a row of NUL-terminated strings closed by an empty one, so each step skips a
    // string and its NUL.
    for (const char* e = GetEnvironmentStringsA(); *e; e += std::strlen(e) + 1) {
        if (_strnicmp(e, "D3D9PROXY_", 10) != 0)
            env.append(e).push_back('\0');
    }
    env += "D3D9PROXY_LOG=" + log() + '\0';
    for (const std::string& s : settings)
        env += s + '\0';
    // The extra NUL is the empty string that ends the block.
    env.push_back('\0');
    std::string command = "\"" + stage_ + kProxied + "\" --dll " + dll + " --child " + child;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // The child works in the stage folder, so the DLL's bare name and a relative report path
    // resolve there.
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, &env[0], stage_.c_str(),
                        &si, &pi)) {
        Fail(__FILE__, __LINE__, "cannot start the child under the proxy");
        return false;
    }
    const bool ended = WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0;
    if (!ended) {
        // TerminateProcess only starts the ending; the second wait makes sure the process is gone
        // before its folder is deleted. The exit code read below is then 1.
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, INFINITE);
        Fail(__FILE__, __LINE__, std::string("the child ") + child + " did not end in time");
    }
    GetExitCodeProcess(pi.hProcess, &exitCode_);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // True means only that the child ended by itself; whether it succeeded is in exitCode().
    return ended;
}

void ProxyRun::PrintLogOnFailure(const char* tag) const {
    if (!CurrentTestFailed())
        return;
    for (const char* t : {tag, "FAKE", "GONE", "END"}) {
        // The output is grouped by tag, not in log order, and the lines still carry their own
        // newlines.
        for (const auto& line : TaggedLines(log(), t))
            std::printf("  %s", line.c_str());
    }
}

std::vector<std::string> TaggedLines(const std::string& path, const char* tag) {
    std::vector<std::string> lines;
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return lines;
    char line[4096];
    const size_t n = std::strlen(tag);
    while (std::fgets(line, sizeof line, f)) {
        // The space must follow at once, so the tag END does not match a line starting with ENDED.
        // A full match of n characters keeps line[n] inside the string.
        if (std::strncmp(line, tag, n) == 0 && line[n] == ' ')
            lines.emplace_back(line);
    }
    std::fclose(f);
    return lines;
}

namespace {
// The leading space stops a key from matching the tail of a longer one. In "FRAME n=12 draws=3"
// the key draws is found at 10, and 10 + 5 + 2 = 17 is the 3. The pointer is into line and lives
// no longer than it.
const char* ValueOf(const std::string& line, const char* key) {
    const size_t at = line.find(std::string(" ") + key + "=");
    return at == std::string::npos ? nullptr : line.c_str() + at + std::strlen(key) + 2;
}
}  // namespace

long long Field(const std::string& line, const char* key) {
    const char* v = ValueOf(line, key);
    return v ? std::atoll(v) : -1;
}

double FieldValue(const std::string& line, const char* key) {
    const char* v = ValueOf(line, key);
    return v ? std::atof(v) : -1.0;
}

// A missing key and an empty value both give an empty string.
std::string FieldText(const std::string& line, const char* key) {
    const char* v = ValueOf(line, key);
    if (!v)
        return {};
    const char* end = v;
    while (*end && *end != ' ' && *end != '\n' && *end != '\r')
        ++end;
    return std::string(v, end);
}

}  // namespace e2e
