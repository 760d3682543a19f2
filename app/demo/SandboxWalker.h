#pragma once
// The sandbox's character: walks on the "Horizontal" and "Vertical" axes relative to the main
// camera's heading, turns to face where it goes, jumps on "Jump", falls with gravity, and pushes the
// dynamic bodies it walks into. Needs a CharacterController on its object.
// With `animation` (a model's clip player, such as the dog's) it plays the idle, walk, run and jump
// clips by name as it moves, cross-fading between them.

#include "engine/anim/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace app {

class SandboxWalker final : public engine::Component {
public:
    // Metres per second.
    float speed = 5;
    float jumpSpeed = 6;
    float gravity = 20;
    // Velocity change given to a pushed body, metres per second.
    float pushSpeed = 3;
    // Degrees per second.
    float turnSpeed = 540;
    engine::Ref<engine::Animation> animation;
    std::string idleClip = "idle";
    std::string walkClip = "walk";
    std::string runClip = "run";
    std::string jumpClip = "jump";
    // At or above this share of `speed` the run clip plays.
    float runFrom = 0.7f;

    template <class D>
    static void describe(D& d) {
        d.field("speed", &SandboxWalker::speed);
        d.field("jumpSpeed", &SandboxWalker::jumpSpeed);
        d.field("gravity", &SandboxWalker::gravity);
        d.field("pushSpeed", &SandboxWalker::pushSpeed);
        d.field("turnSpeed", &SandboxWalker::turnSpeed);
        d.field("animation", &SandboxWalker::animation);
        d.field("idleClip", &SandboxWalker::idleClip);
        d.field("walkClip", &SandboxWalker::walkClip);
        d.field("runClip", &SandboxWalker::runClip);
        d.field("jumpClip", &SandboxWalker::jumpClip);
        d.field("runFrom", &SandboxWalker::runFrom);
    }

protected:
    void update() override;
    void onControllerColliderHit(const engine::ControllerColliderHit& hit) override;

private:
    void animate(float moveAmount, bool grounded);

    float verticalSpeed_ = 0;
    std::string playing_;
};

} // namespace app
