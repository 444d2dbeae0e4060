// A font's glyph records by character code, any code up to U+10FFFF: a two-level table, the top
// indexed by the code's high bits and holding blocks of 256 records, so a lookup is a bounds test
// and two loads, and memory follows the blocks of codes a font has made glyphs in (the top grows
// only as far as the highest block used) rather than the range of codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tavro {

template <class T>
class CodeTable {
  public:
    static constexpr uint32_t kBlockBits = 8;
    static constexpr uint32_t kBlockSize = 1u << kBlockBits;
    // Codes past this are never asked (U+10FFFF is the last character).
    static constexpr uint32_t kMaxCode = 0x10FFFF;

    CodeTable() = default;
    CodeTable(const CodeTable&) = delete;
    CodeTable& operator=(const CodeTable&) = delete;

    // The record of code, null when there is none.
    T* Find(uint32_t code) const {
        const uint32_t block = code >> kBlockBits;
        if (block >= blockCount_)
            return nullptr;
        // A block without records points at the shared empty one: no second test.
        return top_[block]->values[code & (kBlockSize - 1)];
    }

    // The place of code's record (code <= kMaxCode), made null when new. Growing may throw
    // std::bad_alloc, with the table as it was; a place stays valid until Clear.
    T*& Place(uint32_t code) {
        const uint32_t block = code >> kBlockBits;
        if (block >= blockCount_)
            GrowTop(block + 1);
        if (top_[block] == &kEmpty) {
            blocks_.reserve(blocks_.size() + 1);  // first, so nothing below throws half-done
            blocks_.push_back(std::make_unique<Block>());
            top_[block] = blocks_.back().get();
        }
        return top_[block]->values[code & (kBlockSize - 1)];
    }

    // Calls visit(value) for every record held.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        for (const std::unique_ptr<Block>& block : blocks_) {
            for (T* value : block->values) {
                if (value)
                    visit(value);
            }
        }
    }

    // Forgets every place and gives the memory back (the records are the caller's).
    void Clear() noexcept {
        blocks_.clear();
        blocks_.shrink_to_fit();
        top_.reset();
        blockCount_ = 0;
    }

    // The bytes the table itself holds.
    size_t Bytes() const {
        return blockCount_ * sizeof(Block*) + blocks_.capacity() * sizeof(std::unique_ptr<Block>) +
               blocks_.size() * sizeof(Block);
    }

  private:
    struct Block {
        T* values[kBlockSize] = {};
    };
    static inline Block kEmpty{};  // never written: Place gives a block of its own first

    void GrowTop(uint32_t count) {
        // Doubling, so codes met in rising order copy the top a constant number of times.
        uint32_t n = blockCount_ ? blockCount_ : 1;
        while (n < count)
            n *= 2;
        const uint32_t limit = (kMaxCode >> kBlockBits) + 1;
        n = n < limit ? n : (count > limit ? count : limit);
        std::unique_ptr<Block*[]> grown(new Block*[n]);
        for (uint32_t i = 0; i < n; ++i)
            grown[i] = i < blockCount_ ? top_[i] : &kEmpty;
        top_ = std::move(grown);
        blockCount_ = n;
    }

    std::unique_ptr<Block*[]> top_;
    uint32_t blockCount_ = 0;
    std::vector<std::unique_ptr<Block>> blocks_;
};

}  // namespace tavro
