#pragma once
// The checkpoint route: a timed collection run with the refuse truck. One collection point (an object
// tagged "dustbin") is shown at a time behind the pick-up marker, with an arrow pointing to it; each
// stop freezes the truck while it empties the bin and pays a random amount of cash straight into the
// progress store. Level 1 is a chain of pick-ups; later levels alternate a pick-up with the drop-off
// at the depot, and each drop-off adds 9 to 13 seconds to the timer. Used bins come back every 30
// pick-ups, so a level needs at least 30 bins.
//
// A level passes once `score` reaches its entry of `stopsToPass` at the end of a stop; a level without
// an entry never passes and runs until the timer ends it.
//
// Scene data: "checkPoint1", "checkPoint2" (markers whose arrivalTrigger calls inTrigger), "scoreText",
// "cashText", "ExtraTimeText", "Arrow" (its first child carries the lookAtScript), "animTruck",
// "truck" (the truck's rigid body, frozen during stops), "levelSeconds", "stopsToPass".

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"

#include <vector>

namespace game {

struct dustbins {
    engine::Ref<engine::Transform> db;
    bool used = false;
};

class checkpoints_game final : public engine::Component {
public:
    static constexpr int ResetEvery = 30;
    static constexpr int MinCash = 20;
    static constexpr int PickupCashMax = 50;
    static constexpr int DropoffCashMax = 100;
    static constexpr float MarkerRight = 5;
    static constexpr float MarkerForward = 1.2f;

    // Last one wins.
    inline static engine::Ref<checkpoints_game> instance;
    // The current level number.
    inline static int mode = 2;
    // 1 heading to a pick-up, 2 heading to the drop-off.
    inline static int state = 1;

    engine::Ref<engine::GameObject> primary;
    engine::Ref<engine::GameObject> checkPoint1;
    engine::Ref<engine::GameObject> checkPoint2;
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Text> cashText;
    engine::Ref<engine::GameObject> ExtraTimeText;
    std::vector<dustbins> allBins;
    dustbins currentBin;
    engine::Ref<engine::GameObject> Arrow;
    engine::Ref<engine::GameObject> animTruck;
    int score = 0;
    engine::Ref<engine::Rigidbody> truck;
    // Timer seconds by level (index level - 1); a level past the list starts no timer.
    std::vector<int> levelSeconds{180, 220};
    // Pick-ups that pass the level, by level; a level past the list never passes.
    std::vector<int> stopsToPass;

    template <class D>
    static void describe(D& d) {
        using C = checkpoints_game;
        d.field("primary", &C::primary);
        d.field("checkPoint1", &C::checkPoint1);
        d.field("checkPoint2", &C::checkPoint2);
        d.field("scoreText", &C::scoreText);
        d.field("cashText", &C::cashText);
        d.field("ExtraTimeText", &C::ExtraTimeText);
        d.field("Arrow", &C::Arrow);
        d.field("animTruck", &C::animTruck);
        d.field("score", &C::score);
        d.field("truck", &C::truck);
        d.field("levelSeconds", &C::levelSeconds);
        d.field("stopsToPass", &C::stopsToPass);
        d.method("inTrigger", &C::inTrigger);
        d.method("targetNext", &C::targetNext);
        d.method("extraTimeFalse", &C::extraTimeFalse);
    }

    // The truck reached the active marker.
    void inTrigger();
    void targetNext();
    // Draws unused bins until it finds one; it becomes currentBin.
    void getRandomDustbin();
    void getPrimaryPoints();
    void trueAllBins();
    void lookThat(engine::Transform* trans);
    void addCash(int maxValue);
    void extraTimeFunc();
    void extraTimeFalse();
    void setTime();

    // Where checkPoint1 stands for a bin.
    static engine::Vector3 markerPlace(const engine::Transform& bin);
    // Stopped at a bin or at the depot.
    bool stopping() const { return stopping_; }
    // Seconds the last extraTimeFunc added.
    int lastExtraSeconds() const { return lastExtra_; }

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    engine::Sequence begin();
    engine::Sequence pickUp();
    engine::Sequence dropOff();
    void carActive(bool val);
    void checkPassed();

    bool stopping_ = false;
    int lastExtra_ = 0;
};

} // namespace game
