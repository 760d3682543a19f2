#pragma once
// One taxi level: its start positions and its legs, run in order. A leg walks one of the characters or
// drives one of the vehicles to a destination marker; reaching it ends the leg (through its
// sub-points first, with use_subPoints), plays a cutscene if the leg asks for one, and starts the next
// leg; 0.1 seconds after the last leg the level passes. Child 0 holds the destination triggers, child
// 2 the passengers.
//
// A walking leg that follows a driving leg starts beside the door of the car just driven (the
// character steps out of the car rather than reappearing where it got in). Finishing a leg whose
// destination is one of the triggers of child 0 runs the passenger bookkeeping for that trigger: an
// even one picks the waiting passenger up, an odd one drops them off and counts them served.

#include "game/modes/taxiTypes.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <vector>

namespace game {

class levelTransFlyTaxi : public engine::Component {
public:
    static constexpr float PassDelay = 0.1f;

    bool cutsceneInStart = false;
    bool autoTriggersSet = false;
    bool ignoreCarKit = false;
    std::vector<strPoses> startPositions;
    std::vector<flowSh> transitions;
    int index = 0;
    engine::Ref<engine::GameObject> trigVehicle;
    engine::Ref<engine::GameObject> trigPlayer;
    int ttcc = 0;
    int tempSubpointsIndex = 0;
    bool use_subPoints = false;
    // Step out beside the last car when a walking leg follows a driving one.
    bool stepOutOfCar = true;

    template <class D>
    static void describe(D& d) {
        using C = levelTransFlyTaxi;
        d.field("cutsceneInStart", &C::cutsceneInStart);
        d.field("autoTriggersSet", &C::autoTriggersSet);
        d.field("ignoreCarKit", &C::ignoreCarKit);
        d.field("startPositions", &C::startPositions);
        d.field("transitions", &C::transitions);
        d.field("index", &C::index);
        d.field("ttcc", &C::ttcc);
        d.field("use_subPoints", &C::use_subPoints);
        d.field("stepOutOfCar", &C::stepOutOfCar);
        d.method("initTask", &C::initTask);
        d.method("triggerAccepted", &C::triggerAccepted);
        d.method("nextFunc", &C::nextFunc);
        d.method("positions_set", &C::positions_set);
        d.method("setAutoTrigs", &C::setAutoTrigs);
        d.method("tryToCloseCutscenes", &C::tryToCloseCutscenes);
    }

    // The leg being played, or null once all are done.
    const flowSh* currentLeg() const;
    // The marker the current leg shows (walking or driving), or null.
    engine::GameObject* activeMarker() const;
    bool finished() const { return finished_; }
    bool started() const { return started_; }

    void initTask();
    void triggered(engine::GameObject* oth);
    void setTriggerPositionA(engine::Transform* t);
    void triggerAccepted();
    void nextFunc();
    void positions_set();
    void setAutoTrigs();
    int getTotalNoTrigs() const;
    void etc_triggerActive(int i, bool val);
    void tryToCloseCutscenes();

protected:
    void start() override;

private:
    engine::Sequence levelStart();
    engine::GameObject* markerFor(const flowSh& leg) const;
    // The leg's destination as a child index of child 0, or -1.
    int passengerTrigger(const flowSh& leg) const;
    // Passenger bookkeeping as tryToCloseCutscenes does it at leg `index`.
    void bookkeeping(int index);
    void placeMarker(engine::GameObject& marker, engine::Transform& at);

    bool started_ = false;
    bool finished_ = false;
    int lastCar_ = -1;
};

} // namespace game
