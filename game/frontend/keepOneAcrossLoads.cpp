/*
 * Maps each key to the one object kept under it. When a copy wakes, awake() either claims the slot
 * for its object and asks the engine to keep it across loads, or switches off and destroys its own
 * object because another already holds the slot. A slot whose object is gone reads as empty, so
 * the next copy to wake takes it over.
 */
#include "game/frontend/keepOneAcrossLoads.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/StaticState.h"

#include <map>

namespace game {

namespace {

std::map<std::string, engine::Ref<engine::GameObject>>& keptObjects() {
    static std::map<std::string, engine::Ref<engine::GameObject>> objects;
    return objects;
}

const engine::StaticState::Registration registration{"keepOneAcrossLoads", [] { keptObjects().clear(); }};

} // namespace

engine::GameObject* keepOneAcrossLoads::kept(const std::string& key) {
    const auto found = keptObjects().find(key);
    return found == keptObjects().end() ? nullptr : found->second.get();
}

void keepOneAcrossLoads::awake() {
    engine::GameObject& self = gameObject();
    const std::string name = key.empty() ? self.name() : key;
    // Creates an empty slot for a new name; being a reference, it lets the assignment below update
    // the map directly.
    engine::Ref<engine::GameObject>& slot = keptObjects()[name];
    if (slot && slot.get() != &self) {
        engine::Log::info("\"{}\" is already running; the copy in this scene is not started", name);
        // Switching the object off here stops the loader from waking its other components.
        self.setActive(false);
        engine::destroy(self);
        return;
    }
    slot = engine::Ref<engine::GameObject>(&self);
    if (self.transform().parent()) {
        engine::Log::error("keepOneAcrossLoads on \"{}\": only a root object can be kept across scene loads",
                           self.path());
        return;
    }
    engine::dontDestroyOnLoad(self);
}

} // namespace game
