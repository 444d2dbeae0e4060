// The item strings of one popup list: the choices a combo box offers, in the order they were
// added. Each item owns its own copy of the text, so the caller's string may go as soon as
// Append returns; the list only grows, and goes with its popup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tavro {

// One item: an owned NUL-terminated multibyte string of exactly strlen + 1 bytes, never null.
class ListItem {
  public:
    explicit ListItem(const char* text);  // copies text (null is the empty string)
    ListItem(const ListItem& other);
    ListItem& operator=(const ListItem& other);
    ListItem(ListItem&&) noexcept = default;
    ListItem& operator=(ListItem&&) noexcept = default;

    const char* text() const { return text_.get(); }

  private:
    std::unique_ptr<char[]> text_;
};

class ItemList {
  public:
    // The most items a list holds; an append beyond it is a length error.
    static constexpr size_t kMaxItems = 0x3FFFFFFF;

    // maxItems lower than kMaxItems lets a test reach the limit.
    explicit ItemList(size_t maxItems = kMaxItems) : maxItems_(maxItems) {}

    // Appends a copy of text. Out of memory (std::bad_alloc) or a full list (std::length_error)
    // leaves the list exactly as it was. The storage grows by half its capacity (1, 2, 3, 4, 6,
    // 9, ...), so appending is amortised constant time.
    void Append(const char* text);
    void Clear() { items_.clear(); }

    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    size_t Capacity() const { return items_.capacity(); }
    // The text of item i, 0 <= i < Count() (readers check); valid until the next Append.
    const char* Text(int32_t i) const { return items_[static_cast<size_t>(i)].text(); }

  private:
    std::vector<ListItem> items_;
    size_t maxItems_;
};

}  // namespace tavro
