#pragma once
// The fly mode of a car with wings. The on-screen button "fly" takes off or lands, at most once per
// maxTime seconds and only with more than 0.095 of fly energy; flying drains the energy each frame,
// the ground refills it, and a flight below 0.05 lands by itself. Taking off unfolds the wings (the
// carried object and the scaled object tween to their up poses over timeToTrans seconds), turns the
// wing colliders on and stops collisions between layers 9 (the player's vehicle) and 16 (traffic and
// street furniture).
//
// While flying the car holds flyHeight above the ground it left, keeps at least flySpeed forward
// and turns with the "Horizontal" axis; the "Vertical" axis climbs and dives.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Image.h"

namespace game {

class airMode : public engine::Component {
public:
    static constexpr int VehicleLayer = 9;
    static constexpr int FlyOverLayer = 16;
    static constexpr float MinEnergyToFly = 0.095f;
    static constexpr float LandBelow = 0.05f;

    bool airMod = false;
    float time = 0;
    float maxTime = 1.5f;
    engine::Ref<engine::Image> flyBar;
    float flyTotalTime = 0;
    float flyModPower = 1;
    float flyBar_decreaseRate = 0.0015f;
    float flyBar_increaseRate = 0.003f;
    engine::Ref<engine::GameObject> toCarryOut_GO;
    engine::Vector3 locDown;
    engine::Vector3 locUp;
    engine::Ref<engine::GameObject> toScale_GO;
    engine::Vector3 sclDown{1, 1, 1};
    engine::Vector3 sclUp{1, 1, 1};
    float timeToTrans = 1;
    engine::Ref<engine::GameObject> wingColliders;
    // Flight handling.
    float flyHeight = 14;
    float flySpeed = 22;
    float turnRate = 60;
    float climbRate = 6;

    template <class D>
    static void describe(D& d) {
        using C = airMode;
        d.field("airMod", &C::airMod);
        d.field("time", &C::time);
        d.field("maxTime", &C::maxTime, engine::atLeast(0).in("s"));
        d.field("flyBar", &C::flyBar);
        d.field("flyTotalTime", &C::flyTotalTime);
        d.field("flyModPower", &C::flyModPower, engine::between(0, 1));
        d.field("flyBar_decreaseRate", &C::flyBar_decreaseRate, engine::atLeast(0).in("per frame"));
        d.field("flyBar_increaseRate", &C::flyBar_increaseRate, engine::atLeast(0).in("per frame"));
        d.field("toCarryOut_GO", &C::toCarryOut_GO);
        d.field("locDown", &C::locDown);
        d.field("locUp", &C::locUp);
        d.field("toScale_GO", &C::toScale_GO);
        d.field("sclDown", &C::sclDown);
        d.field("sclUp", &C::sclUp);
        d.field("timeToTrans", &C::timeToTrans, engine::atLeast(0).in("s"));
        d.field("wingColliders", &C::wingColliders);
        d.field("flyHeight", &C::flyHeight, engine::atLeast(0).in("m"));
        d.field("flySpeed", &C::flySpeed, engine::atLeast(0).in("m/s"));
        d.field("turnRate", &C::turnRate, engine::atLeast(0).in("degrees/s"));
        d.field("climbRate", &C::climbRate, engine::atLeast(0).in("m/s"));
        d.method("actState", &C::actState);
    }

    void actState(bool val);

protected:
    void update() override;
    void fixedUpdate() override;
    void onDisable() override;

private:
    float groundY_ = 0;
};

} // namespace game
