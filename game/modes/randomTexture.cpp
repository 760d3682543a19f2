/*
 * Makes a single random pick at start; without a renderer or textures nothing changes.
 */
#include "game/modes/randomTexture.h"

#include "engine/math/Random.h"

namespace game {

void randomTexture::start() {
    if (mat && !texs.empty()) {
        // The result is used as an index unchecked, so it must stay below texs.size().
        const int i = engine::Random::range(0, static_cast<int>(texs.size()));
        mat->material().setMainTexture(texs[static_cast<size_t>(i)]);
    }
}

} // namespace game
