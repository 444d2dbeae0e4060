// Font bytes from a host: FontDataLength over arbitrary bytes (read within them only, under
// ASan) against the properties a length must have, and DxAddFontMem over the fake, which must
// hand the system exactly that many bytes, or nothing, and give every font back at DxCoda.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_host.h"
#include "text/private_fonts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact copy, so that a read past the end is a finding.
    const std::vector<uint8_t> bytes(data, data + size);
    const uint8_t* p = bytes.empty() ? nullptr : bytes.data();
    const size_t length = tavro::FontDataLength(p, size);
    FUZZ_CHECK(length <= size);
    if (length != 0) {
        FUZZ_CHECK(length >= 12);
        // The length holds the whole font: cut there it is found again; one byte shorter, only
        // without the last table's padding (at most 3 bytes), or not at all.
        FUZZ_CHECK(tavro::FontDataLength(p, length) == length);
        const size_t shorter = tavro::FontDataLength(p, length - 1);
        FUZZ_CHECK(shorter == 0 || shorter + 3 >= length);
    }

    tavro::fuzz::Host host;
    auto& fonts = host.fake->fonts;
    fonts.calls.clear();
    const int added = DxAddFontMem(p, static_cast<unsigned>(size));
    if (length == 0) {
        FUZZ_CHECK(added == TAVRO_E_FAIL);
        FUZZ_CHECK(fonts.calls.empty());  // never reaches the system
    } else {
        FUZZ_CHECK(fonts.calls.size() == 1 &&
                   fonts.calls[0] == "AddPrivateFontMemory(" + std::to_string(length) + ")");
        FUZZ_CHECK((added == TAVRO_E_FAIL) == fonts.privateFonts.empty());
    }
    DxCoda();
    FUZZ_CHECK(fonts.privateFonts.empty());
    return 0;
}
