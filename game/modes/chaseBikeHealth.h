#pragma once
// The fleeing rider's damage script: shots take `currentHealth` down; at zero the rider is down for
// good: its route mover stops, the bike tips over onto its side and `onDown` is raised once (the
// scene points it at controllerBikes.enemyDown).

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/FieldLimits.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

namespace game {

class chaseBikeHealth final : public engine::Component {
public:
    float totalHealth = 100;
    float currentHealth = 100;
    bool isDead = false;
    // Optional bar above the rider; its fill follows the health.
    engine::Ref<engine::Image> hp_bar;
    // Turned over on the way down (the model, so the collider stays where the bike fell).
    engine::Ref<engine::Transform> body;
    engine::EventList onDown;

    // Sets both the full and the current health (a level's table sets it before the chase starts).
    void setTotalHealth(float health);
    // Takes `amount` of health; nothing once down.
    void damage(float amount);

    template <class D>
    static void describe(D& d) {
        using C = chaseBikeHealth;
        d.field("totalHealth", &C::totalHealth, engine::above(0));
        d.field("currentHealth", &C::currentHealth);
        d.field("hp_bar", &C::hp_bar);
        d.field("body", &C::body);
        d.field("onDown", &C::onDown);
        d.method("damage", &C::damage);
    }

protected:
    void update() override;

private:
    float tipped_ = 0;
};

} // namespace game
