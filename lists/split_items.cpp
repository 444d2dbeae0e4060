/*
 * Tokenizes the items string at CR and LF, answering null before the tokenizer.
 */
#include "lists/split_items.h"

#include "text/mbcs.h"

namespace tavro {

std::vector<std::string> SplitItems(const CodePage& cp, const char* items) {
    if (!items)
        return {};
    return MbsTokenize(cp, items, "\r\n");
}

}  // namespace tavro
