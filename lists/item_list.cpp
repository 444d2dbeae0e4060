#include "lists/item_list.h"

#include <cstring>
#include <stdexcept>

namespace tavro {

namespace {

std::unique_ptr<char[]> CopyOf(const char* text) {
    const size_t size = std::strlen(text) + 1;
    std::unique_ptr<char[]> copy(new char[size]);
    std::memcpy(copy.get(), text, size);
    return copy;
}

}  // namespace

ListItem::ListItem(const char* text) : text_(CopyOf(text ? text : "")) {}

ListItem::ListItem(const ListItem& other) : text_(CopyOf(other.text())) {}

ListItem& ListItem::operator=(const ListItem& other) {
    text_ = CopyOf(other.text());  // the old text goes only once the copy exists
    return *this;
}

void ItemList::Append(const char* text) {
    ListItem item(text);  // the copy first: a failure here changes nothing
    const size_t count = items_.size();
    if (count == items_.capacity()) {
        if (count >= maxItems_)
            throw std::length_error("vector<T> too long");
        const size_t capacity = items_.capacity();
        size_t grown = capacity > maxItems_ - capacity / 2 ? maxItems_ : capacity + capacity / 2;
        if (grown < count + 1)
            grown = count + 1;
        items_.reserve(grown);  // throws before anything moved, or moves every item (noexcept)
    }
    items_.push_back(std::move(item));
}

}  // namespace tavro
