#pragma once
// The sandbox's character: walks on the "Horizontal" and "Vertical" axes relative to the main
// camera's heading, turns to face where it goes, jumps on "Jump", falls with gravity, and pushes the
// dynamic bodies it walks into. Needs a CharacterController on its object.

#include "engine/core/Component.h"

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

    template <class D>
    static void describe(D& d) {
        d.field("speed", &SandboxWalker::speed);
        d.field("jumpSpeed", &SandboxWalker::jumpSpeed);
        d.field("gravity", &SandboxWalker::gravity);
        d.field("pushSpeed", &SandboxWalker::pushSpeed);
        d.field("turnSpeed", &SandboxWalker::turnSpeed);
    }

protected:
    void update() override;
    void onControllerColliderHit(const engine::ControllerColliderHit& hit) override;

private:
    float verticalSpeed_ = 0;
};

} // namespace app
