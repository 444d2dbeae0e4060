/*
 * Queues quads in one array and links them by index in ascending order of sort key, then texture
 * address. Record 0 heads both chains: groupNext joins the first quad of each run with equal key
 * and texture, drawNext passes through every quad. Insert fills the next free record and
 * InsertQuad links it; a flush follows drawNext, sets the state that changed and empties the
 * batch.
 */
#include "tests/support/literal_batch.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace tavro::test {

LiteralBatch::LiteralBatch() {
    nodes_ = static_cast<Node*>(std::malloc(sizeof(Node) * static_cast<size_t>(capacity_)));
    if (!nodes_)
        throw std::bad_alloc();
    // Index 0 also marks the end of both chains, so a zeroed head means an empty batch. Later
    // records are written when they are inserted.
    std::memset(&nodes_[0], 0, sizeof(Node));
}

LiteralBatch::~LiteralBatch() {
    std::free(nodes_);
}

bool LiteralBatch::Insert(const QUADVERTEX vertices[4], gfx::Texture* texture, int32_t blendMode) {
    Node& n = nodes_[nextNode_];
    std::memcpy(n.vertices, vertices, sizeof n.vertices);
    n.texture = texture;
    n.blendMode = blendMode;
    if (!InsertQuad(nextNode_))
        return false;
    ++nextNode_;
    return true;
}

bool LiteralBatch::InsertQuad(int32_t index) {
    // Growth happens before the array is full: at capacity 1024, index 1022 raises it to 1331. A
    // failed realloc leaves the old block and nextNode_ as they were, so the queued quads survive.
    if (index == capacity_ - 2) {
        const int32_t grown = capacity_ * 13 / 10;
        void* p = std::realloc(nodes_, sizeof(Node) * static_cast<size_t>(grown));
        if (!p)
            return false;
        nodes_ = static_cast<Node*>(p);
        capacity_ = grown;
    }
    // Taken after the realloc, which may have moved the array.
    Node* nodes = nodes_;
    Node& n = nodes[index];
    // Mode 0 sorts by rising z, other modes by falling z: 0.75 gives 9.25 and is drawn before
    // 0.25, which gives 9.75.
    n.sortKey = n.blendMode == 0 ? n.vertices[0].z
                                 : static_cast<float>(10.0 - static_cast<double>(n.vertices[0].z));
    const auto tex = reinterpret_cast<uintptr_t>(n.texture);

    int32_t prev = 0;
    int32_t cur = nodes[0].groupNext;
    while (cur != 0) {
        const Node& c = nodes[cur];
        if (n.sortKey > c.sortKey ||
            (n.sortKey == c.sortKey && reinterpret_cast<uintptr_t>(c.texture) < tex)) {
            prev = cur;
            cur = c.groupNext;
            continue;
        }
        break;
    }
    // The new quad becomes the head of a matching group, so equal quads are drawn last inserted
    // first.
    if (cur != 0 && nodes[cur].sortKey == n.sortKey && nodes[cur].texture == n.texture) {
        n.drawNext = cur;
        n.groupNext = nodes[cur].groupNext;
        nodes[prev].groupNext = index;
    } else {
        n.drawNext = cur;
        n.groupNext = cur;
        nodes[prev].groupNext = index;
    }
    // The draw chain must enter the new quad from the last member of the previous group, found by
    // walking on from that group's head until the link to cur.
    if (nodes[prev].drawNext == cur) {
        nodes[prev].drawNext = index;
    } else {
        int32_t e = nodes[prev].drawNext;
        while (nodes[e].drawNext != cur)
            e = nodes[e].drawNext;
        nodes[e].drawNext = index;
    }
    return true;
}

void LiteralBatch::SetState(gfx::Device* device, const Node& c, State* state) {
    // A mode outside 0 to 2 is recorded but leaves the factors already set.
    if (c.blendMode != state->blend) {
        state->blend = c.blendMode;
        if (c.blendMode == 0) {
            device->SetRenderState(gfx::kRsSrcBlend, gfx::kBlendOne);
            device->SetRenderState(gfx::kRsDestBlend, gfx::kBlendZero);
        } else if (c.blendMode == 1) {
            device->SetRenderState(gfx::kRsSrcBlend, gfx::kBlendSrcAlpha);
            device->SetRenderState(gfx::kRsDestBlend, gfx::kBlendInvSrcAlpha);
        } else if (c.blendMode == 2) {
            device->SetRenderState(gfx::kRsSrcBlend, gfx::kBlendSrcAlpha);
            device->SetRenderState(gfx::kRsDestBlend, gfx::kBlendOne);
        }
    }
    if (c.texture != state->texture) {
        state->texture = c.texture;
        device->SetTexture(0, c.texture);
        const uint32_t op = c.texture ? gfx::kTopModulate : gfx::kTopSelectArg2;
        device->SetTextureStageState(0, gfx::kTssAlphaOp, op);
        device->SetTextureStageState(0, gfx::kTssColorOp, op);
    }
}

void LiteralBatch::Empty() {
    nextNode_ = 1;
    nodes_[0].groupNext = 0;
    nodes_[0].drawNext = 0;
}

}  // namespace tavro::test
