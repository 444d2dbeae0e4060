// The fakes' call logs.
#pragma once

#include <string>
#include <vector>

namespace tavro::fake {

// Appends what make() describes to a call log. It never throws: destructors and teardown paths
// call the fakes too, also while a test makes allocations fail.
template <typename Make>
void Record(std::vector<std::string>& log, Make&& make) noexcept {
    try {
        log.push_back(make());
    } catch (...) {
    }
}

}  // namespace tavro::fake
