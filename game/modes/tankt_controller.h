#pragma once
// The tank of the tank mode: slides between the lanes while "right" / "left" are held (within
// offset_pos of the middle), takes damage from the traffic with a second of protection after each
// hit, and fires missiles from its spawn point.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

#include <string>

namespace game {

class tankt_controller final : public engine::Component {
public:
    static constexpr float MissileForce = 800;
    static constexpr float DeadBelow = 0.1f;
    static constexpr float ProtectSeconds = 1;
    // A missile that hits nothing is removed after this long.
    static constexpr float MissileLifetime = 5;

    float offset_pos = 1;
    std::string moveHx;
    float offset = 1;
    float health = 10;
    float totalHealth = 10;
    float rate = 1;
    engine::Ref<engine::Image> bar;
    bool canHurt = false;
    bool isDead = false;
    engine::Ref<engine::Transform> spawnPoint;
    engine::Ref<engine::GameObject> missile;

    template <class D>
    static void describe(D& d) {
        using C = tankt_controller;
        d.field("offset_pos", &C::offset_pos, engine::atLeast(0).in("m"));
        d.field("moveHx", &C::moveHx);
        d.field("offset", &C::offset, engine::atLeast(0).in("m/s"));
        d.field("health", &C::health, engine::atLeast(0));
        d.field("rate", &C::rate, engine::atLeast(0));
        d.field("bar", &C::bar);
        d.field("spawnPoint", &C::spawnPoint);
        d.field("missile", &C::missile);
        d.method("unhurt", &C::unhurt);
        d.method("recoverHealth", &C::recoverHealth);
        d.method("fireMissle", &C::fireMissle);
    }

    void u_hurt_me(float damage);
    void recoverHealth();
    void unhurt();
    void reAlive();
    void fireMissle();
    void destruction_() {}

protected:
    void start() override;
    void fixedUpdate() override;

private:
    void showHealth();
};

} // namespace game
