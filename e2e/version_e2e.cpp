// The DLL's version resource.
#include <string>
#include <vector>

#include "harness.h"

// What Explorer's Details tab shows: the version resource of the DLL the host loaded.
E2E_TEST(TheDllCarriesItsVersion) {
    char path[MAX_PATH];
    GetModuleFileNameA(e2e::Library(), path, MAX_PATH);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    E2E_CHECK(size > 0);
    // A size of 0 means the DLL has no version resource; leaving here keeps the queries below from
    // running on an empty buffer.
    if (size == 0)
        return;
    std::vector<char> info(size);
    E2E_CHECK(GetFileVersionInfoA(path, 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    E2E_CHECK(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // The fixed version holds four 16-bit words, the high half of each DWORD first, so 1.2.3 reads
    // as MS = 0x00010002 and LS high = 3. The fourth word is not compared.
    const unsigned words[3] = {TAVRO_E2E_VERSION_WORDS};
    if (fixed) {
        E2E_CHECK_EQ(HIWORD(fixed->dwFileVersionMS), words[0]);
        E2E_CHECK_EQ(LOWORD(fixed->dwFileVersionMS), words[1]);
        E2E_CHECK_EQ(HIWORD(fixed->dwFileVersionLS), words[2]);
    }
    char* text = nullptr;
    E2E_CHECK(VerQueryValueA(info.data(), "\\StringFileInfo\\040904B0\\FileVersion",
                             reinterpret_cast<void**>(&text), &length));
    if (text)
        E2E_CHECK(std::string(text) == TAVRO_E2E_VERSION);
    // The && matters: a failed query would leave text as the previous query set it, possibly null.
    E2E_CHECK(VerQueryValueA(info.data(), "\\StringFileInfo\\040904B0\\ProductName",
                             reinterpret_cast<void**>(&text), &length) &&
              std::string(text) == "Tavro");
}
