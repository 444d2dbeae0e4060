// The quads a fake device drew, read back from its draw calls.
#pragma once

#include <cstddef>
#include <tuple>
#include <vector>

#include "draw/sprite_batch.h"
#include "platform/fake/fake_graphics.h"
#include "platform/types.h"

namespace tavro::test {

// One quad as the device drew it: its four vertices (top-left, top-right, bottom-right,
// bottom-left) and the texture bound for it.
struct DrawnQuad {
    QUADVERTEX v[4];
    gfx::Texture* texture;

    // Edges in logical pixels of an unscaled quad (the half-pixel shift undone).
    float Left() const { return v[0].x + 0.5f; }
    float Top() const { return v[0].y + 0.5f; }
    float Width() const { return v[2].x - v[0].x; }
    float Height() const { return v[2].y - v[0].y; }
    // The logical rectangle of an axis-aligned quad.
    Rect Box() const;
    bool Rectangular() const;
};

// Every quad of the device's draws from index firstDraw on, in draw order.
std::vector<DrawnQuad> QuadsDrawn(const fake::FakeDevice& device, size_t firstDraw = 0);

// An untextured quad as (left, top, right, bottom, z, colour), for order-free comparison.
using Fill = std::tuple<int32_t, int32_t, int32_t, int32_t, float, uint32_t>;
// The untextured quads as fills, sorted.
std::vector<Fill> Fills(const std::vector<DrawnQuad>& quads);
// The textured quads, in draw order.
std::vector<DrawnQuad> Textured(const std::vector<DrawnQuad>& quads);

}  // namespace tavro::test
