#pragma once
// Lays rows of pickups from the pool on lanes ahead: every timeToRepeatCoins seconds a row of setC items
// on a random lane, spaced along primaryTarget's forward direction. The first item is a magnet with
// probability 1/4, the last a diamond with probability 1/4, every other item a coin.
//
// Rows start from the plane z = 0 (the target's position is not used), for levels whose world moves
// past a fixed player; followTarget starts them at the target instead, for a player that runs.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <vector>

namespace game {

class coinsManager : public engine::Component {
public:
    engine::Ref<engine::Transform> primaryTarget;
    // Only their x coordinate is used.
    std::vector<engine::Ref<engine::Transform>> lanes;
    float timeToRepeatCoins = 5;
    int setC = 10;
    float distOffsetBWcoins = 0.1f;
    float totalDistance = 30;
    bool followTarget = false;

    template <class D>
    static void describe(D& d) {
        using C = coinsManager;
        d.field("primaryTarget", &C::primaryTarget);
        d.field("lanes", &C::lanes);
        d.field("timeToRepeatCoins", &C::timeToRepeatCoins);
        d.field("setC", &C::setC);
        d.field("distOffsetBWcoins", &C::distOffsetBWcoins);
        d.field("totalDistance", &C::totalDistance);
        d.field("followTarget", &C::followTarget);
        d.method("setCoinsNow", &C::setCoinsNow);
    }

    // Pool kind of item i of a row of `count` (draws a and b each in 0..3): 0 coin, 1 diamond, 2 magnet.
    static int kindOf(int i, int count, int a, int b);

    // The row sequence (started when the scene starts; each row starts the next).
    engine::Sequence setCoins();
    void setCoinsNow() { startSequence(setCoins()); }
    void setOnLane(engine::Transform& other, int lane);
    void moveForward(engine::Transform& other, float mul);
    // Lays one row on `lane` with the given draws, at once.
    void layRow(int lane, int a, int b);

protected:
    void start() override;
};

} // namespace game
