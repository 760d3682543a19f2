/*
 * Keeps one root registered: awake records the first to wake, instance() falls back to a scene
 * search, and domain() reads the setting through it.
 */
#include "game/ads/TarvixAllPluginsDonotDestroy.h"

#include "engine/core/Engine.h"

namespace game {

TarvixAllPluginsDonotDestroy* TarvixAllPluginsDonotDestroy::instance() {
    if (!_instance && engine::Engine::currentOrNull()) {
        if (TarvixAllPluginsDonotDestroy* found = engine::findObjectOfType<TarvixAllPluginsDonotDestroy>()) {
            _instance = found;
            engine::dontDestroyOnLoad(*found);
        }
    }
    return _instance.get();
}

DomainName TarvixAllPluginsDonotDestroy::domain() {
    // Because it goes through instance(), this query can itself register a root whose awake has
    // not run yet.
    const TarvixAllPluginsDonotDestroy* root = instance();
    return root ? root->_domianNameURL : DomainName::NONE;
}

void TarvixAllPluginsDonotDestroy::awake() {
    // A second root that wakes later does not replace the first.
    if (!_instance) {
        _instance = this;
    }
}

void TarvixAllPluginsDonotDestroy::start() {
    engine::dontDestroyOnLoad(*this);
}

} // namespace game
