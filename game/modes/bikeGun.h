#pragma once
// The chase bike's gun: while the fire button is held it fires every `interval` seconds at the rider
// its aim points at (controllerBikes keeps the aim on the nearest rider still up), if that rider is
// within `range` and no wall of `lineOfSightMask` stands between them. Each hit takes
// `damagePerShot` from the rider's chaseBikeHealth; a tracer flashes along the shot.

#include "game/missions/lookAtScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/FieldLimits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/LayerMask.h"

#include <string>

namespace game {

class bikeGun final : public engine::Component {
public:
    engine::Ref<lookAtScript> aim;
    std::string fireButton = "Fire1";
    float range = 40;
    float damagePerShot = 10;
    float interval = 0.2f;
    engine::LayerMask lineOfSightMask{engine::LayerMask::Nothing};
    // A unit-long bar along +z, stretched from the muzzle to the target for a moment.
    engine::Ref<engine::GameObject> tracer;
    engine::Ref<engine::AudioSource> shotSound;

    int shotsFired() const { return shots_; }

    template <class D>
    static void describe(D& d) {
        using C = bikeGun;
        d.field("aim", &C::aim);
        d.field("fireButton", &C::fireButton);
        d.field("range", &C::range, engine::above(0).in("m"));
        d.field("damagePerShot", &C::damagePerShot, engine::atLeast(0));
        d.field("interval", &C::interval, engine::above(0).in("s"));
        d.field("lineOfSightMask", &C::lineOfSightMask);
        d.field("tracer", &C::tracer);
        d.field("shotSound", &C::shotSound);
    }

protected:
    void update() override;

private:
    void fire();

    float wait_ = 0;
    float tracerLeft_ = 0;
    int shots_ = 0;
};

} // namespace game
