/*
 * Sorts the tank's physics contacts and forwards them to the road, the traffic and the mode
 * controller through their static instances, skipping whichever is not set.
 */
#include "game/modes/tanktContacts.h"

#include "game/modes/tankt_env_move.h"
#include "game/modes/tankt_main_cont.h"
#include "game/modes/tankt_traffic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace game {

void tanktContacts::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag(RoadTriggerTag)) {
        if (tankt_env_move::instance) {
            tankt_env_move::instance->flow(other.transform());
        }
        // Leaves here even without a road instance, so a road trigger is never treated as a
        // vehicle.
        return;
    }
    // A tank whose body is a trigger meets the traffic here.
    if (!other.isTrigger()) {
        bump(other.gameObject());
    }
}

void tanktContacts::onCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject) {
        bump(*collision.gameObject);
    }
}

void tanktContacts::bump(engine::GameObject& go) {
    if (!tankt_main_cont::instance) {
        return;
    }
    engine::Transform& other = go.transform();
    // The layer and tag tests are independent: a vehicle on the traffic layer that is also tagged
    // as an item takes both paths, collision first.
    if (go.layer() == TrafficLayer) {
        tankt_main_cont::instance->trafficCollision(other);
    }
    if (go.compareTag(ItemTag)) {
        if (tankt_traffic::instance) {
            tankt_traffic::instance->re_use_vehicleB(other, 4);
        }
        tankt_main_cont::instance->itemPicked(other);
    }
}

} // namespace game
