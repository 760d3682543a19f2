#pragma once
// The registry of citizen routes: each child is one route, whose own children are its waypoints in
// walking order.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

class waypointsC : public engine::Component {
public:
    // Last one wins.
    inline static engine::Ref<waypointsC> instance;

    template <class D>
    static void describe(D&) {}

    // Route `num`; null when there is no such child.
    engine::Transform* getWaypoints(int num) const;

protected:
    void awake() override;
    void onDestroy() override;
};

} // namespace game
