/*
 * Keeps a clipboard in memory as two independent blocks, one of bytes and one of UTF-16 units.
 * Reading, writing and emptying need a successful Open first; Close leaves the blocks, so a later
 * Open can read them. Calls are recorded before their checks, so refused ones show up too.
 */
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
    // Both forms go, because a later set replaces just its own block and would leave the other
    // form's old text readable.
    block.reset();
    unicodeBlock.reset();
    return true;
}

bool FakeClipboard::SetText(const char* bytes, size_t length) {
    Record(calls, [&] { return "SetText(" + std::to_string(length) + ")"; });
    // Null with length 0 is accepted and stores a lone NUL.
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

bool FakeClipboard::SetUnicodeText(const char16_t* units, size_t length) {
    Record(calls, [&] { return "SetUnicodeText(" + std::to_string(length) + ")"; });
    if (!isOpen || setFails || (!units && length != 0))
        return false;
    std::u16string data(units ? units : u"", length);
    data.push_back(u'\0');
    unicodeBlock = std::move(data);
    return true;
}

bool FakeClipboard::GetUnicodeText(std::u16string* out) {
    Record(calls, [] { return std::string("GetUnicodeText"); });
    if (!isOpen || getFails || !unicodeBlock || !out)
        return false;
    // Stops at the first NUL, so a NUL inside the stored text cuts it short; on failure out is
    // left untouched.
    out->assign(unicodeBlock->begin(),
                std::find(unicodeBlock->begin(), unicodeBlock->end(), u'\0'));
    return true;
}

}  // namespace tavro::fake
