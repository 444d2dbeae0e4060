// Stand-in until the batch lands: queues in call order and draws one fan per quad.
#include "draw/sprite_batch.h"

#include <vector>

namespace tavro {

namespace {
struct Node {
    QUADVERTEX v[4];
    gfx::Texture* texture;
};
std::vector<Node>& Nodes(const SpriteBatch* b) {
    static std::vector<std::pair<const SpriteBatch*, std::vector<Node>>> all;
    for (auto& p : all) {
        if (p.first == b)
            return p.second;
    }
    all.emplace_back(b, std::vector<Node>{});
    return all.back().second;
}
}  // namespace

SpriteBatch::SpriteBatch() = default;
SpriteBatch::~SpriteBatch() {
    Nodes(this).clear();
}
bool SpriteBatch::Insert(const QUADVERTEX* v, gfx::Texture* texture, int32_t) {
    Node n{{v[0], v[1], v[2], v[3]}, texture};
    Nodes(this).push_back(n);
    return true;
}
QUADVERTEX* SpriteBatch::LastQuad() {
    return Nodes(this).empty() ? nullptr : Nodes(this).back().v;
}
void SpriteBatch::Flush(gfx::Device* device) {
    for (Node& n : Nodes(this)) {
        device->SetTexture(0, n.texture);
        device->DrawPrimitiveUP(gfx::kPtTriangleFan, 2, n.v, sizeof(QUADVERTEX));
    }
    Nodes(this).clear();
}
void SpriteBatch::Clear() {
    Nodes(this).clear();
}
size_t SpriteBatch::Size() const {
    return Nodes(this).size();
}

}  // namespace tavro
