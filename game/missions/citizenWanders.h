#pragma once
// A pedestrian walking a looping route of waypoints on the navigation mesh. It does no steering of its
// own every frame: the citizen scheduler (updateSaving) advances it every third frame, so its arrival
// radius has to cover three frames of walking. A vehicle that hits it (the message "takar") fails the
// level.

#include "engine/core/Component.h"
#include "engine/core/FieldLimits.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {
class Animator;
class NavMeshAgent;
} // namespace engine

namespace game {

class citizenWanders : public engine::Component {
public:
    static constexpr float ArrivalSlack = 0.3f;
    static constexpr float FailDelay = 1.5f;
    inline static const std::string FailText = "You killed a citizen!";

    int wayNum = 0;
    engine::Ref<engine::Transform> tPoints;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::NavMeshAgent> agent;
    float Speed = 1;
    float offsetToNav = 1;
    bool directFromPoint = false;
    bool assignWayNum = false;
    int assignNum = 0;
    int index = 0;
    float radDist = 0.5f;
    float distance = 0;
    bool once = false;

    template <class D>
    static void describe(D& d) {
        using C = citizenWanders;
        d.field("wayNum", &C::wayNum, engine::atLeast(0));
        d.field("Speed", &C::Speed, engine::atLeast(0).in("m/s"));
        d.field("offsetToNav", &C::offsetToNav, engine::atLeast(0));
        d.field("directFromPoint", &C::directFromPoint);
        d.field("assignWayNum", &C::assignWayNum);
        d.field("assignNum", &C::assignNum);
        d.field("radDist", &C::radDist, engine::atLeast(0).in("m"));
        // A citizen placed along its route by the scene heads for this waypoint first.
        d.field("index", &C::index, engine::atLeast(0));
        d.method("UpdateInd", &C::UpdateInd);
        d.method("takar", &C::takar);
    }

    // One steering step (the scheduler calls it).
    void UpdateInd();
    // Hit by a vehicle.
    void takar();
    bool hit() const { return once; }
    int waypointCount() const { return tPoints ? tPoints->childCount() : 0; }

protected:
    void start() override;

private:
    void headForCurrent();
    void placeAt(int waypoint);
};

} // namespace game
