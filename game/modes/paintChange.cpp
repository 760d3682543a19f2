/*
 * Chooses one index, the test value or the current gun, and looks up a colour, a texture and a
 * material with it for the renderers in mats. apply() runs the enabled steps in that order, and a
 * list too short for the index logs a warning and skips only its own step.
 */
#include "game/modes/paintChange.h"

#include "game/core/playerPrefz.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"

namespace game {
namespace {

template <class T>
bool inRange(const std::vector<T>& v, int index, const char* field, const engine::Component& self) {
    // The sign is tested first, because a negative index cast to size_t would turn into a huge
    // number.
    if (index >= 0 && static_cast<size_t>(index) < v.size()) {
        return true;
    }
    engine::Log::warning("paintChange on '{}': item {} has no entry in '{}' ({} given)", self.gameObject().name(),
                         index, field, v.size());
    return false;
}

} // namespace

void paintChange::apply() {
    const int index = zTestingOpt ? zTestingOpt_i : playerPrefz::getCurrentGun();
    if (useColor && inRange(colors, index, "colors", *this)) {
        for (const auto& r : mats) {
            if (r) {
                r->material().setColor(colors[static_cast<size_t>(index)]);
            }
        }
    }
    // An empty texture list is passed over without a warning, so range is not asked to pick from
    // nothing.
    if (useTexture && !textures.empty()) {
        const int t = useRandom ? engine::Random::range(0, static_cast<int>(textures.size())) : index;
        if (inRange(textures, t, "textures", *this)) {
            for (const auto& r : mats) {
                if (r) {
                    r->material().setMainTexture(textures[static_cast<size_t>(t)]);
                }
            }
        }
    }
    // Runs last, so whatever the material copy sets replaces the colour and texture given above.
    if (useMaterialC && inRange(materialsC, index, "materialsC", *this) && materialsC[static_cast<size_t>(index)]) {
        for (const auto& r : mats) {
            if (r) {
                r->material().copyPropertiesFrom(*materialsC[static_cast<size_t>(index)]);
            }
        }
    }
}

} // namespace game
