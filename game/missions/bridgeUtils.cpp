/*
 * Publishes the first hub to awake through the static instance, and withdraws it when that hub is
 * destroyed. Mission modules read the instance and must expect it to be empty outside that span.
 */
#include "game/missions/bridgeUtils.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/TypeInfo.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"bridgeUtils", [] { bridgeUtils::instance.reset(); }};
} // namespace

void bridgeUtils::awake() {
    if (instance && instance.get() != this) {
        return;
    }
    instance = this;
}

void bridgeUtils::start() {
    // Every entry starts as index -10 with an empty key, replacing any earlier contents.
    indexes.assign(listTrs.size(), indexData{Unassigned, std::string()});
}

void bridgeUtils::onDestroy() {
    // A surplus hub never took the slot, so destroying it must not clear the registered one.
    if (instance.get() == this) {
        instance.reset();
    }
}

engine::Component* bridgeUtils::getComponent123(const engine::Component* component) {
    return getComponent123(component ? std::string_view(component->type().name()) : std::string_view());
}

engine::Component* bridgeUtils::getComponent123(std::string_view typeName) {
    engine::Log::info("{}", typeName);
    (void)dict.find(std::string(typeName));
    engine::Log::info("component not found!");
    return nullptr;
}

} // namespace game
