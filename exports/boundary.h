// Nothing crosses the exported interface as an exception: every export runs its body through
// Guarded, which turns any escaping exception (out of memory above all) into the failure value.
#pragma once

#include <utility>

namespace tavro {

template <typename Result, typename Body>
Result Guarded(Result failure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return failure;
    }
}

}  // namespace tavro
