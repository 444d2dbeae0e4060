// A font's glyph records by character code, any code up to U+10FFFF: an open-addressing table
// (linear probing, at most half full), so a lookup is a multiply and, nearly always, one compare,
// and its memory follows the records it holds rather than the range of codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tavro {

template <class T>
class CodeTable {
  public:
    CodeTable() = default;
    CodeTable(const CodeTable&) = delete;
    CodeTable& operator=(const CodeTable&) = delete;

    // The record of code, null when there is none.
    T* Find(uint32_t code) const {
        for (uint32_t i = Home(code);; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (slot.code == code)
                return slot.value;
            if (slot.code == kFree)
                return nullptr;
        }
    }

    // The place of code's record, made (null) when new. Growing may throw std::bad_alloc, with
    // the table as it was; a place stays valid until the next call to Place or Clear.
    T*& Place(uint32_t code) {
        for (uint32_t i = Home(code);; i = (i + 1) & mask_) {
            if (slots_[i].code == code)
                return owned_[i].value;  // a code found is in the table's own slots
            if (slots_[i].code == kFree)
                break;
        }
        if (!owned_ || 2 * (size_ + 1) > Capacity())
            Grow();
        uint32_t i = Home(code);
        while (owned_[i].code != kFree)
            i = (i + 1) & mask_;
        owned_[i].code = code;
        ++size_;
        return owned_[i].value;
    }

    // Calls visit(code, value) for every place made, its value possibly null.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        if (size_ == 0)
            return;
        for (size_t i = 0; i < Capacity(); ++i) {
            if (slots_[i].code != kFree)
                visit(slots_[i].code, slots_[i].value);
        }
    }

    // Forgets every place and gives the memory back (the records are the caller's).
    void Clear() noexcept {
        owned_.reset();
        slots_ = &kNone;
        mask_ = 0;
        size_ = 0;
    }

    size_t size() const { return size_; }
    // The bytes the table itself holds.
    size_t Bytes() const { return owned_ ? Capacity() * sizeof(Slot) : 0; }

  private:
    static constexpr uint32_t kFree = 0xFFFFFFFFu;  // no character has this code
    static constexpr size_t kFirstCapacity = 64;
    struct Slot {
        uint32_t code = kFree;
        T* value = nullptr;
    };
    // The empty table's one free slot: a lookup in it ends at once without a test for "none".
    static inline const Slot kNone{};

    size_t Capacity() const { return size_t{mask_} + 1; }
    // Fibonacci hashing: the top bits of the product spread neighbouring codes apart.
    uint32_t Home(uint32_t code) const {
        return static_cast<uint32_t>((uint64_t{code} * 0x9E3779B97F4A7C15ull) >> 40) & mask_;
    }
    void Grow() {
        const size_t capacity = owned_ ? 2 * Capacity() : kFirstCapacity;
        std::unique_ptr<Slot[]> grown(new Slot[capacity]);
        const Slot* old = slots_;
        const size_t oldCapacity = owned_ ? Capacity() : 0;
        mask_ = static_cast<uint32_t>(capacity - 1);
        for (size_t j = 0; j < oldCapacity; ++j) {
            if (old[j].code == kFree)
                continue;
            uint32_t i = Home(old[j].code);
            while (grown[i].code != kFree)
                i = (i + 1) & mask_;
            grown[i] = old[j];
        }
        owned_ = std::move(grown);
        slots_ = owned_.get();
    }

    std::unique_ptr<Slot[]> owned_;
    const Slot* slots_ = &kNone;
    uint32_t mask_ = 0;
    size_t size_ = 0;
};

}  // namespace tavro
