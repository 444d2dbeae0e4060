// Runs a piece of this host as a child under the project's d3d9 proxy (tools/d3d9proxy: a
// d3d9.dll that counts what the device receives, logs the last releases and can fake a lost
// device), and reads the proxy's log. The build puts the proxy of the host's own width in
// d3d9proxy/ beside bin/.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// The file a child under the proxy writes its own findings to, in its working directory.
constexpr const char* kChildReport = "report.txt";

// One child run: its folder (the child's working directory, with copies of this host, the DLL
// and the proxy), removed with the object, and what the run left there.
class ProxyRun {
  public:
    ProxyRun() = default;
    ~ProxyRun();
    ProxyRun(const ProxyRun&) = delete;
    ProxyRun& operator=(const ProxyRun&) = delete;

    // Runs "--child NAME" with the proxy as its d3d9.dll and the given settings
    // ("D3D9PROXY_LOSE=8-11", "TAVRO_SOAK_FRAMES=2000"; the caller's own D3D9PROXY_ ones are
    // dropped) and waits for it at most timeoutMs. False, with the failure reported, when it
    // could not be started or did not end.
    bool Run(const char* child, const std::vector<std::string>& settings, DWORD timeoutMs);

    DWORD exitCode() const { return exitCode_; }
    // The proxy's log, its captures and the child's report.
    std::string log() const { return out_ + "\\d3d9proxy.log"; }
    std::string capture(int frame) const;
    std::string report() const { return stage_ + kChildReport; }
    // The proxy's log, printed when the current test failed.
    void PrintLogOnFailure(const char* tag = "FRAME") const;

  private:
    void Remove();
    std::string stage_;  // with a trailing backslash
    std::string out_;
    DWORD exitCode_ = 0xFFFFFFFFu;
};

// The lines of a log that start with the tag ("FRAME", "GONE", "END", or a child's own), in
// order.
std::vector<std::string> TaggedLines(const std::string& path, const char* tag);
// The number after " key=" in a line; -1 when the key is missing.
long long Field(const std::string& line, const char* key);
double FieldValue(const std::string& line, const char* key);
// The word after " key=".
std::string FieldText(const std::string& line, const char* key);

}  // namespace e2e
