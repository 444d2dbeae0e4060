#include "platform/fake/fake_clipboard.h"

#include <algorithm>

#include "platform/fake/record.h"

namespace tavro::fake {

bool FakeClipboard::Open() {
    Record(calls, [] { return std::string("Open"); });
    // The clipboard has one owner at a time: opening it twice fails, as OpenClipboard does.
    if (openFails || isOpen)
        return false;
    isOpen = true;
    return true;
}

void FakeClipboard::Close() {
    Record(calls, [] { return std::string("Close"); });
    isOpen = false;
}

bool FakeClipboard::Empty() {
    Record(calls, [] { return std::string("Empty"); });
    if (!isOpen || emptyFails)
        return false;
    block.reset();
    return true;
}

bool FakeClipboard::SetText(const char* bytes, size_t length) {
    Record(calls, [&] { return "SetText(" + std::to_string(length) + ")"; });
    if (!isOpen || setFails || (!bytes && length != 0))
        return false;
    std::string data(bytes ? bytes : "", length);
    data.push_back('\0');
    block = std::move(data);
    return true;
}

bool FakeClipboard::GetText(std::string* out) {
    Record(calls, [] { return std::string("GetText"); });
    if (!isOpen || getFails || !block || !out)
        return false;
    // Up to the NUL, and never past the block: another program may have left none.
    out->assign(block->begin(), std::find(block->begin(), block->end(), '\0'));
    return true;
}

}  // namespace tavro::fake
