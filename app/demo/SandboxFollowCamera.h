#pragma once
// A third-person camera for the sandbox: after every frame's updates it eases toward a point behind
// and above `target` (along the target's heading) and looks at the target's chest.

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
