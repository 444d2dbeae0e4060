// The items string of the combo boxes' creation exports.
#pragma once

#include <string>
#include <vector>

#include "platform/codepage.h"

namespace tavro {

// Every maximal run of characters that are not CR or LF, in order: CR, LF and CR LF all separate
// items, runs of them give no empty items, and two-byte characters are kept whole (a trail byte
// is never taken for a break). A null string has none.
std::vector<std::string> SplitItems(const CodePage& cp, const char* items);

}  // namespace tavro
