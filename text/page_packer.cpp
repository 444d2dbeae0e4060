/*
 * Places boxes from two pieces of state, the pen on the open shelf and that shelf's top and
 * height. Fit only reads them and Take moves them, so a spot goes stale once another is taken.
 */
#include "text/page_packer.h"

#include <algorithm>

namespace tavro {

ShelfPacker::ShelfPacker(uint32_t width, uint32_t height, uint32_t gutter)
    : width_(width), height_(height), gutter_(gutter), shelfTop_(gutter), penX_(gutter) {}

bool ShelfPacker::Fit(uint32_t w, uint32_t h, Spot* spot) const {
    // In 64 bits: a box near the 32-bit range must not wrap round into a fit.
    const uint64_t g = gutter_;
    // The right and bottom gutters count too: with width 256, gutter 1 and the pen at 200, a box
    // 55 wide fits and one 56 wide does not.
    if (penX_ + uint64_t{w} + g <= width_ && shelfTop_ + uint64_t{h} + g <= height_) {
        *spot = Spot{penX_, shelfTop_, w, h, false};
        return true;
    }
    // A shelf at row 1 whose tallest box is 20, with gutter 1, puts the next at row 22.
    const uint64_t top = uint64_t{shelfTop_} + shelfHeight_ + g;
    if (g + w + g <= width_ && top + h + g <= height_) {
        *spot = Spot{gutter_, static_cast<uint32_t>(top), w, h, true};
        return true;
    }
    return false;
}

void ShelfPacker::Take(const Spot& spot) {
    if (spot.newShelf) {
        shelfTop_ = spot.y;
        // The old shelf's height must not carry over, or the shelf after this one would start too
        // low.
        shelfHeight_ = 0;
    }
    penX_ = spot.x + spot.w + gutter_;
    shelfHeight_ = std::max(shelfHeight_, spot.h);
}

}  // namespace tavro
