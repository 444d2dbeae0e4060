/*
 * Turns the raw vertex bytes of recorded draw calls back into quads that tests can inspect.
 * QuadsDrawn cuts each draw into groups of four vertices, and Fills and Textured then divide the
 * result by whether a texture was bound.
 */
#include "tests/support/quads.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace tavro::test {

Rect DrawnQuad::Box() const {
    // The cast truncates toward zero: an edge at 99.5 becomes 100, and any fraction a scaled quad
    // leaves is dropped.
    return Rect{static_cast<int32_t>(v[0].x + 0.5f), static_cast<int32_t>(v[0].y + 0.5f),
                static_cast<int32_t>(v[2].x + 0.5f), static_cast<int32_t>(v[2].y + 0.5f)};
}

bool DrawnQuad::Rectangular() const {
    // The comparison is exact, so even a slight turn makes it false.
    return v[0].y == v[1].y && v[1].x == v[2].x && v[2].y == v[3].y && v[3].x == v[0].x;
}

std::vector<DrawnQuad> QuadsDrawn(const fake::FakeDevice& device, size_t firstDraw) {
    std::vector<DrawnQuad> quads;
    for (size_t i = firstDraw; i < device.draws.size(); ++i) {
        const fake::FakeDraw& d = device.draws[i];
        // Bytes at the end that do not fill four vertices are ignored.
        for (size_t at = 0; at + sizeof(DrawnQuad::v) <= d.vertexBytes.size();
             at += sizeof(DrawnQuad::v)) {
            DrawnQuad q{};
            std::memcpy(q.v, d.vertexBytes.data() + at, sizeof q.v);
            q.texture = d.texture;
            quads.push_back(q);
        }
    }
    return quads;
}

std::vector<Fill> Fills(const std::vector<DrawnQuad>& quads) {
    std::vector<Fill> fills;
    for (const DrawnQuad& q : quads) {
        if (!q.texture) {
            const Rect r = q.Box();
            fills.emplace_back(r.left, r.top, r.right, r.bottom, q.v[0].z, q.v[0].diffuse);
        }
    }
    // Tuples compare from left to colour, which makes the result independent of draw order.
    std::sort(fills.begin(), fills.end());
    return fills;
}

std::vector<DrawnQuad> Textured(const std::vector<DrawnQuad>& quads) {
    std::vector<DrawnQuad> out;
    std::copy_if(quads.begin(), quads.end(), std::back_inserter(out),
                 [](const DrawnQuad& q) { return q.texture != nullptr; });
    return out;
}

}  // namespace tavro::test
