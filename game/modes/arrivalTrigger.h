#pragma once
// A trigger volume that tells a mode the player's vehicle has arrived: when an object tagged
// `playerTag` (or a child of one) enters it, `operation` is called by name on `target`. With `once`
// only the first arrival counts.
//
// Scene data: a trigger collider on this object, "target", "operation", "playerTag" (default
// "Player"), "once", "hideOnArrival" (objects hidden on arrival).

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace game {

class arrivalTrigger final : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    std::string operation;
    std::string playerTag = "Player";
    bool once = false;
    // Call again every physics step while the player stays inside (for a target that refuses an
    // arrival before play has started).
    bool whileInside = false;
    // Put away on arrival (the marker that led the player here).
    std::vector<engine::Ref<engine::GameObject>> hideOnArrival;

    template <class D>
    static void describe(D& d) {
        using C = arrivalTrigger;
        d.field("target", &C::target);
        d.field("operation", &C::operation);
        d.field("playerTag", &C::playerTag);
        d.field("once", &C::once);
        d.field("whileInside", &C::whileInside);
        d.field("hideOnArrival", &C::hideOnArrival);
    }

    int arrivals() const { return arrivals_; }

protected:
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;

private:
    bool isPlayer(engine::Collider& other) const;
    void arrive();
    int arrivals_ = 0;
};

} // namespace game
