#pragma once
// The tank's contact handler: a road-piece trigger (tag "trigger") advances the road, a bump into
// traffic (layer 13) goes to the mode controller, and a vehicle tagged "item" goes back to the
// traffic and is picked up. Coins are picked by the tank's pickupHandler. The tank's body may be a
// solid collider (collisions) or a trigger on a kinematic body (trigger contacts with the traffic).

#include "engine/core/Component.h"

#include <string>

namespace engine {
class GameObject;
}

namespace game {

class tanktContacts final : public engine::Component {
public:
    static constexpr int TrafficLayer = 13;
    inline static const std::string RoadTriggerTag = "trigger";
    inline static const std::string ItemTag = "item";

    template <class D>
    static void describe(D&) {}

protected:
    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    void bump(engine::GameObject& go);
};

} // namespace game
