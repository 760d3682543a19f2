#pragma once
// A traffic car that keeps to its route and stops for nothing but a collision: hit by (or hitting) a
// body that is not traffic, it halts for stopSeconds and drives on once nothing solid is within
// clearDistance in front of it.
//
// Its front bumper counts as part of it: a vehicle on blockMask standing (or crossing) in its lane
// within bumperReach of its nose halts it before the body touches, so a car left standing in a lane is
// queued behind, not shoved along the street. It drives on once the bumper has been clear for
// clearSeconds. Other traffic, and vehicles beside its lane, do not stop it.

#include "engine/core/Component.h"
#include "engine/physics/LayerMask.h"

namespace game {

class trafficCar : public engine::Component {
public:
    float stopSeconds = 2.5f;
    float clearDistance = 5;
    engine::LayerMask blockMask{engine::LayerMask::Nothing};
    // Metres in front of the nose the bumper feels, and its half width (under half a lane, so a car on
    // the street's centre line is passed).
    float bumperReach = 2.5f;
    float bumperHalfWidth = 1.1f;
    float clearSeconds = 0.8f;
    int collisions = 0;
    // Halts for a vehicle at the bumper (collisions not counted).
    int bumperStops = 0;

    template <class D>
    static void describe(D& d) {
        using C = trafficCar;
        d.field("stopSeconds", &C::stopSeconds, engine::atLeast(0).in("s"));
        d.field("clearDistance", &C::clearDistance, engine::atLeast(0).in("m"));
        d.field("blockMask", &C::blockMask);
        d.field("bumperReach", &C::bumperReach, engine::atLeast(0).in("m"));
        d.field("bumperHalfWidth", &C::bumperHalfWidth, engine::atLeast(0).in("m"));
        d.field("clearSeconds", &C::clearSeconds, engine::atLeast(0).in("s"));
    }

    bool stopped() const { return stopped_ || held_; }
    // Whether a vehicle on blockMask is at the bumper now.
    bool somethingAtTheBumper() const;

protected:
    void fixedUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    bool stopped_ = false;
    float stoppedFor_ = 0;
    // Held by the bumper, and for how long it has been clear since.
    bool held_ = false;
    float clearFor_ = 0;
};

} // namespace game
