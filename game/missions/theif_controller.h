#pragma once
// A thief in a catch-the-thief level: the level opens on a shot of it, it waits for the confirmed
// objective, runs on the navigation mesh to its escape point, stops and shoots at the dog that comes
// into range (one hit of 0.1 health every `dely` seconds) and falls when bitten. Each thief counts one
// catch; enough catches pass the level 3 s later.
//
// Expected on the object: a navigation agent, a kinematic rigid body, a box collider (the body the bite
// finds) and a sphere trigger (the range in which it engages the dog), on the thief or a child.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {
class Animator;
class NavMeshAgent;
} // namespace engine

namespace game {

class theif_controller : public engine::Component {
public:
    static constexpr float HitAmount = 0.1f;
    static constexpr float PassDelay = 3;
    static constexpr float ArrivedWithin = 0.4f;

    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::NavMeshAgent> navAgent;
    engine::Ref<engine::Transform> toGoPos;
    engine::Ref<engine::GameObject> firing;
    bool lookatplayer = false;
    engine::Ref<engine::Transform> player;
    float dely = 2;
    float waitingdelay = 0.1f;

    template <class D>
    static void describe(D& d) {
        using C = theif_controller;
        d.field("toGoPos", &C::toGoPos);
        d.field("firing", &C::firing);
        d.field("dely", &C::dely);
        d.field("waitingdelay", &C::waitingdelay);
        d.method("fall", &C::fall);
    }

    // The bite (sent by name by the dog's mouth trigger).
    void fall();
    bool fallen() const { return fallen_; }
    bool running() const { return running_; }

protected:
    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onDestroy() override;

private:
    engine::Sequence escape();
    void pointAtNextThief();

    engine::Ref<engine::GameObject> camAnchor_;
    bool fallen_ = false;
    bool running_ = false;
};

} // namespace game
