/*
 * Supplies wrecks at a given position. Type A takes the next child of a fixed pool and so creates
 * nothing, while the other two instantiate their template and return the copy, or null when no
 * template is set.
 */
#include "game/missions/destuctions.h"

#include "engine/core/Engine.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"destuctions", [] { destuctions::instance.reset(); }};

engine::GameObject* copyAt(const engine::Ref<engine::GameObject>& original, const engine::Vector3& tp) {
    if (!original) {
        return nullptr;
    }
    engine::GameObject& copy = engine::instantiate(*original, tp, original->transform().rotation());
    // The copy keeps the template's rotation, and is activated explicitly in case the template
    // itself is kept inactive.
    copy.setActive(true);
    return &copy;
}
} // namespace

void destuctions::awake() {
    instance = this;
}

void destuctions::onDestroy() {
    if (instance.get() == this) {
        instance.reset();
    }
}

void destuctions::destructVehicleA(const engine::Vector3& tp) {
    const int n = typeA ? typeA->transform().childCount() : 0;
    if (n == 0) {
        return;
    }
    // Wraps the pool: with three children the indices run 0, 1, 2, and the stored 3 becomes 0
    // again. The wreck used longest ago is then moved, even if it is still in view.
    if (indexTA >= n || indexTA < 0) {
        indexTA = 0;
    }
    engine::GameObject& wreck = typeA->transform().child(indexTA)->gameObject();
    wreck.setActive(true);
    wreck.transform().setPosition(tp);
    wreck.transform().setRotation(engine::Quaternion::identity());
    rb = engine::Ref<engine::Rigidbody>(wreck.getComponent<engine::Rigidbody>());
    if (rb) {
        // A pooled wreck may come back kinematic, and physics would not move it in that state.
        rb->setIsKinematic(false);
    }
    indexTA += 1;
}

engine::GameObject* destuctions::destructVehicleB(const engine::Vector3& tp) {
    return copyAt(bus, tp);
}

engine::GameObject* destuctions::destructVehicleC(const engine::Vector3& tp) {
    return copyAt(oilTanker, tp);
}

} // namespace game
