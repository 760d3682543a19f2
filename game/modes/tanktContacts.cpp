#include "game/modes/tanktContacts.h"

#include "game/modes/tankt_env_move.h"
#include "game/modes/tankt_main_cont.h"
#include "game/modes/tankt_traffic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace game {

void tanktContacts::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag(RoadTriggerTag) && tankt_env_move::instance) {
        tankt_env_move::instance->flow(other.transform());
    }
}

void tanktContacts::onCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !tankt_main_cont::instance) {
        return;
    }
    engine::Transform& other = *collision.transform;
    if (collision.gameObject->layer() == TrafficLayer) {
        tankt_main_cont::instance->trafficCollision(other);
    }
    if (collision.gameObject->compareTag(ItemTag)) {
        if (tankt_traffic::instance) {
            tankt_traffic::instance->re_use_vehicleB(other, 4);
        }
        tankt_main_cont::instance->itemPicked(other);
    }
}

} // namespace game
