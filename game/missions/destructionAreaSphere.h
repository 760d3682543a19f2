#pragma once
// A damage sphere: every physics step each collider inside its sphere trigger on the damageable layer
// takes damage. A simple sphere (simpleAtt) deals simpleDamage to the first one and vanishes; a lasting
// one deals two units per step, its targets' invulnerability windows setting the real rate.

#include "engine/core/Component.h"
#include "engine/core/FieldLimits.h"

namespace game {

class destructionAreaSphere : public engine::Component {
public:
    static constexpr float AreaDamage = 2;

    bool simpleAtt = false;
    float simpleDamage = 0.5f;

    template <class D>
    static void describe(D& d) {
        using C = destructionAreaSphere;
        d.field("simpleAtt", &C::simpleAtt);
        d.field("simpleDamage", &C::simpleDamage, engine::atLeast(0));
    }

protected:
    void fixedUpdate() override;
};

} // namespace game
