/*
 * Gives each object a counted block that outlives it while handles remain.
 */
#include "engine/core/Object.h"

namespace engine {

namespace detail {
void release(RefBlock* block) {
    if (block && --block->count == 0) {
        delete block;
    }
}
} // namespace detail

namespace {
std::int64_t nextInstanceId = 1;
}

// The count starts at 1 for the object's own share.
Object::Object() : block_(new detail::RefBlock{this, 1}), id_(nextInstanceId++) {}

Object::~Object() {
    // Cleared before the release, since remaining handles still read the block.
    block_->target = nullptr;
    detail::release(block_);
}

} // namespace engine
