/*
 * Sorts what enters the trigger by layer and by tag, and passes recyclable objects through hand to
 * the recycle hook with a factor for their kind. The layer test and the two tag tests are
 * independent, so an object that matches several gets each treatment.
 */
#include "game/missions/deadzone.h"

#include "game/economy/item_t.h"

#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"deadzone", [] { deadzone::recycle = nullptr; }};

void hand(engine::Transform* t, float mul) {
    // Covers both a missing hook and a plain car's collider that has no parent.
    if (t && deadzone::recycle) {
        deadzone::recycle(*t, mul);
    }
}
} // namespace

void deadzone::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& go = other.gameObject();
    if (go.layer() == traffic_layer) {
        if (const item_t* kind = go.getComponent<item_t>()) {
            // A marked vehicle with a number other than 1 or 2 is left where it is.
            if (kind->item_type_number == 1) {
                hand(&go.transform(), MarkedA);
            } else if (kind->item_type_number == 2) {
                hand(&go.transform(), MarkedB);
            }
        } else {
            // A plain car's collider sits on a child of the car.
            hand(go.transform().parent(), Plain);
        }
    }
    if (go.tag() == "item") {
        hand(&go.transform(), Item);
    }
    if (go.tag() == "decayA") {
        go.setActive(false);
        if (auto* rb = go.getComponent<engine::Rigidbody>()) {
            rb->setIsKinematic(true);
        }
    }
}

} // namespace game
