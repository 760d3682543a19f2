#pragma once
// The scent trail: a navigation agent walks from the trail start to its end and a footprint is laid at
// the agent's position and facing every timeF seconds, so a line of prints grows toward the target.
// The prints are the children of binFoots, reused from the first on every start; the pool only grows
// when a trail is longer than every trail before it.
//
// Its operations are bound in scene data (triggers, controls): letsStart123, letsStart (to a
// transform's position), goToThisTransform123, setSpeed, undoAllFoots.

#include "engine/core/Component.h"
#include "engine/core/FieldLimits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshAgent.h"

#include <vector>

namespace game {

class footsteps_agent : public engine::Component {
public:
    static constexpr float StartSearch = 1000;
    static constexpr float ArrivalDistance = 1.5f;

    // Last one wins.
    inline static engine::Ref<footsteps_agent> instance;

    engine::Ref<engine::NavMeshAgent> navAgent;
    std::vector<engine::Ref<engine::NavMeshAgent>> listAgents;
    engine::Ref<engine::Transform> startPos;
    engine::Ref<engine::Transform> endPos;
    engine::Ref<engine::Transform> binFoots;
    engine::Ref<engine::GameObject> footTemplate;
    float timeF = 0.25f;
    int index = 0;
    engine::Vector3 offsetPlayerPosition;

    template <class D>
    static void describe(D& d) {
        using C = footsteps_agent;
        d.field("listAgents", &C::listAgents);
        d.field("startPos", &C::startPos);
        d.field("endPos", &C::endPos);
        d.field("binFoots", &C::binFoots);
        d.field("footTemplate", &C::footTemplate);
        d.field("timeF", &C::timeF, engine::above(0).in("s"));
        d.field("offsetPlayerPosition", &C::offsetPlayerPosition);
        d.method("letsStart123", static_cast<void (C::*)()>(&C::letsStart123));
        d.method("letsStart", &C::letsStartAt);
        d.method("goToThisTransform123", &C::goToThisTransform123);
        d.method("setSpeed", &C::setSpeed);
        d.method("undoAllFoots", &C::undoAllFoots);
        d.method("GT5", &C::GT5);
    }

    // The trail from startPos to endPos.
    void letsStart123();
    // The trail from `start` to `end` (endPos is moved to `end`).
    void letsStart123(const engine::Vector3& start, const engine::Vector3& end);
    // The trail from the player (plus offsetPlayerPosition) to `end`.
    void letsStart(const engine::Vector3& end);
    // The same to a transform's position, for scene bindings.
    void letsStartAt(engine::Transform* end);
    // Binds the trail's end to `TT` and, once gameplay has started, its start to the player.
    void goToThisTransform123(engine::Transform* TT);
    void setSpeed(float spd);
    void undoAllFoots();
    // The agent whose height is nearest to `pos`; null (logged) when the list is empty.
    engine::NavMeshAgent* assignAgent(const engine::Vector3& pos);
    // The binding step (sent by name from goToThisTransform123).
    void GT5();

    // Footprints showing now.
    int visibleFootprints() const;
    bool walking() const { return walking_; }

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    engine::Sequence placement();
    engine::Sequence bindStart();
    void beginWalk(const engine::Vector3& from, bool raise);
    // Both starts: an agent near `from`, the trail cleared, the walk toward `end` begun.
    void startTrail(const engine::Vector3& from, const engine::Vector3& end);
    void placeFootprint();

    bool walking_ = false;
};

} // namespace game
