#pragma once
// A gate of the checkpoint rides, on the moving checkpoint trigger or on the finish. The rider (tag
// "Player") entering the moving trigger counts the checkpoint (levelCheckpointsResume.triggered);
// entering the finish raises `onFinish`, but only once every checkpoint of the route is behind the
// rider (the moving trigger is off), so a short cut to the finish does not win the ride.

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class checkpointGate final : public engine::Component {
public:
    // false: the moving checkpoint trigger; true: the finish.
    bool finish = false;
    engine::EventList onFinish;
    // Optional HUD text: checkpoints passed / checkpoints of the route (kept by the finish gate, which
    // stays on for the whole ride).
    engine::Ref<engine::Text> progressText;

    template <class D>
    static void describe(D& d) {
        d.field("finish", &checkpointGate::finish);
        d.field("onFinish", &checkpointGate::onFinish);
        d.field("progressText", &checkpointGate::progressText);
    }

protected:
    void onTriggerEnter(engine::Collider& other) override;
    void update() override;

private:
    bool finished_ = false;
};

} // namespace game
