#pragma once
// A traffic car that keeps to its route. Hit by (or hitting) a body that is not traffic, it halts for
// stopSeconds and drives on once nothing of blockMask is within clearDistance in front of it. With
// lookAhead > 0 it also queues behind a car of blockMask that far ahead facing its way (a player's car
// parked or waiting in its lane) and goes on once it has moved off, rather than shunting it down the
// street; a car across or against its lane is left to the collision, so the two cannot wait for each
// other.

#include "engine/core/Component.h"
#include "engine/physics/LayerMask.h"

namespace game {

class trafficCar : public engine::Component {
public:
    float stopSeconds = 2.5f;
    float clearDistance = 5;
    float lookAhead = 0;
    engine::LayerMask blockMask{engine::LayerMask::Nothing};
    int collisions = 0;

    template <class D>
    static void describe(D& d) {
        using C = trafficCar;
        d.field("stopSeconds", &C::stopSeconds, engine::atLeast(0).in("s"));
        d.field("clearDistance", &C::clearDistance, engine::atLeast(0).in("m"));
        d.field("lookAhead", &C::lookAhead, engine::atLeast(0).in("m"));
        d.field("blockMask", &C::blockMask);
    }

    bool stopped() const { return stopped_; }

protected:
    void fixedUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    // Something of blockMask within `distance` in front of the bumper.
    bool blocked(float distance) const;
    // A car of blockMask within lookAhead in front, facing the same way.
    bool queued() const;

    bool stopped_ = false;
    float stoppedFor_ = 0;
};

} // namespace game
