#pragma once
// A projectile: flies straight along its forward axis and switches itself off after timeLimit seconds
// (bullets are reused by switching them on again). Hitting an object on the damageable layer deals it
// five units of damage and ends the bullet; anything else it passes off.
//
// Collisions need a non-kinematic rigid body (gravity off) and a solid collider on the bullet.

#include "engine/core/Component.h"
#include "engine/core/FieldLimits.h"

namespace game {

class forwardBulletScript : public engine::Component {
public:
    static constexpr float HitDamage = 5;

    float speed = 10;
    float timeCalc = 0;
    float timeLimit = 3;

    template <class D>
    static void describe(D& d) {
        using C = forwardBulletScript;
        d.field("speed", &C::speed, engine::atLeast(0).in("m/s"));
        d.field("timeLimit", &C::timeLimit, engine::atLeast(0).in("s"));
    }

protected:
    void onEnable() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& collision) override;
};

} // namespace game
