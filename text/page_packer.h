// The packer of one atlas page: boxes placed on shelves, left to right along the open shelf and
// a new shelf below it when the box does not fit there, with a gutter of empty texels between
// boxes and along the page's edges. It knows sizes only, nothing of textures or glyphs, and the
// page's owner opens a new page when this one says there is no room.
//
// Placing is two steps, so a box whose texels could not be written leaves the page as it was:
// Fit finds the room without taking it, Take takes what Fit found.
#pragma once

#include <cstdint>

namespace tavro {

class ShelfPacker {
  public:
    // Where a box goes: its top-left corner, and whether it opens a shelf.
    struct Spot {
        uint32_t x = 0;
        uint32_t y = 0;
        uint32_t w = 0;
        uint32_t h = 0;
        bool newShelf = false;
    };

    ShelfPacker() = default;
    // A page of width x height, every box kept gutter texels from its neighbours and the edges.
    ShelfPacker(uint32_t width, uint32_t height, uint32_t gutter);

    // Room for a w x h box: on the open shelf (which grows to the box's height), else on a new
    // shelf below the open one; false when neither has room. Nothing is taken.
    bool Fit(uint32_t w, uint32_t h, Spot* spot) const;
    // Takes the room of a spot that Fit gave, with nothing taken since.
    void Take(const Spot& spot);

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }

  private:
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t gutter_ = 0;
    uint32_t shelfTop_ = 0;     // the open shelf's first row
    uint32_t shelfHeight_ = 0;  // its tallest box so far
    uint32_t penX_ = 0;         // the open shelf's next free column
};

}  // namespace tavro
