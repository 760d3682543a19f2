#pragma once
// Keeps the camera's field of view at `perspective` within [`minPers`, `maxPers`] degrees; game code
// widens `perspective` for a sense of speed and the clamp keeps the view sane.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace game {

class cameraSpeedEffect final : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    float minPers = 60;
    float maxPers = 90;
    float perspective = 60;
    float speedRate = 1;
    engine::Ref<engine::Camera> cam;

    template <class D>
    static void describe(D& d) {
        using C = cameraSpeedEffect;
        d.field("target", &C::target);
        d.field("minPers", &C::minPers);
        d.field("maxPers", &C::maxPers);
        d.field("perspective", &C::perspective);
        d.field("speedRate", &C::speedRate);
        d.field("cam", &C::cam);
    }

protected:
    void awake() override;
    void lateUpdate() override;
};

} // namespace game
