#pragma once
// A third-person camera for the sandbox: it starts behind `target` and after every frame's updates
// eases toward `distance` metres from it, on its own bearing, and `height` above, looking at the target.
// Walking away drags it along behind; walking toward it backs it away; walking sideways swings it
// round. It never follows the target's heading, which the camera-relative walk itself turns.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace app {

class SandboxFollowCamera final : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    // Metres behind and above the target.
    float distance = 7;
    float height = 3.5f;
    // Height above the target's origin that the camera looks at.
    float lookHeight = 1;
    // Fraction of the remaining way covered per second (0: never moves, large: rigid).
    float smoothing = 4;

    template <class D>
    static void describe(D& d) {
        d.field("target", &SandboxFollowCamera::target);
        d.field("distance", &SandboxFollowCamera::distance);
        d.field("height", &SandboxFollowCamera::height);
        d.field("lookHeight", &SandboxFollowCamera::lookHeight);
        d.field("smoothing", &SandboxFollowCamera::smoothing);
    }

protected:
    void start() override;
    void lateUpdate() override;

private:
    engine::Vector3 wanted() const;
};

} // namespace app
