#pragma once
// The melee enemy: every third frame it looks for a target within radiusSphere on layerForTarget,
// runs at it on the navigation mesh, and once within offsetDistNear stops, faces it and strikes with
// one of three attacks; each strike damages a protagonist target by one unit 0.35 s after it starts.
// A strike only starts when the animation before it is nearly over.

#include "engine/core/Component.h"
#include "engine/core/FieldLimits.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
class Collider;
class NavMeshAgent;
} // namespace engine

namespace game {

class enemyAi_robot : public engine::Component {
public:
    static constexpr int ScanEvery = 3;
    static constexpr float StrikeDelay = 0.35f;
    // Share of the current animation that must have played before the next strike.
    static constexpr float StrikeReady = 0.96f;

    engine::Ref<engine::Transform> target;
    engine::LayerMask layerForTarget = engine::LayerMask::Nothing;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::NavMeshAgent> navAgent;
    int flg = 0;
    std::vector<engine::Collider*> cols;
    float offsetDistNear = 3;
    float radiusSphere = 12;
    bool canPlay_ea = false;
    bool isDead = false;

    template <class D>
    static void describe(D& d) {
        using C = enemyAi_robot;
        d.field("layerForTarget", &C::layerForTarget);
        d.field("offsetDistNear", &C::offsetDistNear, engine::atLeast(0).in("m"));
        d.field("radiusSphere", &C::radiusSphere, engine::atLeast(0).in("m"));
        d.method("playAnim", &C::playAnim);
        d.method("playAnimAfterEnding2", &C::playAnimAfterEnding2);
        d.method("atck", &C::atck);
        d.method("dead", &C::dead);
    }

    void playAnim(const std::string& name);
    void playAnimAfterEnding2(const std::string& name);
    void atck();
    void dead();

    // Strikes started so far.
    int strikes() const { return strikes_; }

protected:
    void start() override;
    void update() override;

private:
    int strikes_ = 0;
};

} // namespace game
