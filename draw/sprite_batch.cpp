// Placeholder until the batch lands: queues nothing.
#include "draw/sprite_batch.h"

namespace tavro {

SpriteBatch::SpriteBatch() = default;
SpriteBatch::~SpriteBatch() = default;
bool SpriteBatch::Insert(const QUADVERTEX*, gfx::Texture*, int32_t) {
    return false;
}
QUADVERTEX* SpriteBatch::LastQuad() {
    return nullptr;
}
void SpriteBatch::Flush(gfx::Device*) {}
void SpriteBatch::Clear() {}
size_t SpriteBatch::Size() const {
    return 0;
}

}  // namespace tavro
