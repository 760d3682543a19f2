#pragma once
// The damage model shared by everything that can be hurt: health lost per unit of damage, a short
// window after each hit in which further hits are ignored, and on death the message "dead", the
// object's wreck from the pool and the explosion. It has no update of its own: the health scheduler
// (optimize_update) initialises it with StartO and ticks its window with UpdateO.

#include "engine/core/Component.h"
#include "engine/core/FieldLimits.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace game {

class healthScript : public engine::Component {
public:
    // Objects on this layer take damage from projectiles and damage spheres.
    static constexpr int DamageableLayer = 21;
    // Pool kind of the explosion shown where a wreck is left.
    static constexpr int ExplosionKind = 4;

    int id = 0;
    bool protagonist = false;
    float totalHealth = 100;
    float damageRate = 80;
    float currentHealth = 0;
    engine::Ref<engine::Image> hp_bar;
    bool isDead = false;
    bool cantDamage = false;
    float timex = 0;
    float timeRecDamage = 0.1f;

    template <class D>
    static void describe(D& d) {
        using C = healthScript;
        d.field("id", &C::id);
        d.field("protagonist", &C::protagonist);
        d.field("totalHealth", &C::totalHealth, engine::above(0));
        d.field("damageRate", &C::damageRate, engine::atLeast(0).in("per unit of damage"));
        d.field("hp_bar", &C::hp_bar);
        d.field("timeRecDamage", &C::timeRecDamage, engine::atLeast(0).in("s"));
        d.method("StartO", &C::StartO);
        d.method("UpdateO", &C::UpdateO);
        d.method("damage", static_cast<void (C::*)()>(&C::damage));
        d.method("respawn", &C::respawn);
    }

    void StartO();
    void UpdateO();
    void damage(float mul);
    void damage() { damage(1); }
    void respawn();

    float fraction() const { return totalHealth > 0 ? currentHealth / totalHealth : 0; }

private:
    void die();
};

} // namespace game
