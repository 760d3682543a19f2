#pragma once
// One car of the tank mode's traffic: drives along its own forward axis and, when a missile (a trigger
// tagged "Fire") reaches it, puts the missile away and reports the hit to the mode controller.

#include "engine/core/Component.h"

#include <string>

namespace game {

class carFwd final : public engine::Component {
public:
    inline static const std::string MissileTag = "Fire";

    float speed = 1;

    template <class D>
    static void describe(D& d) {
        d.field("speed", &carFwd::speed, engine::unit("m/s"));
    }

protected:
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
};

} // namespace game
