#pragma once
// The camera behind the dog. It keeps its own yaw: the view turns with the "LookX" axis (Q/E, right
// stick) and drifts behind the dog only while the dog runs away from the camera (within followWithin
// degrees of the view, turning steadily). Because the dog steers relative to this yaw, a dog turning to face the camera
// (stick pulled back) never drags the camera round with it, so holding back walks toward the viewer
// instead of spinning. Walls between the dog and the camera pull the camera in.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace game {

class dogFollowCamera : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    float distance = 4.5f;
    float height = 2.2f;
    float lookHeight = 1.0f;
    // Degrees per second the view drifts behind a dog running away from it.
    float followRate = 90;
    // The drift happens only while the dog's facing is within this many degrees of the view.
    float followWithin = 100;
    // No drift while the dog turns faster than this (degrees per second): a dog swinging round to face
    // the camera passes through the drift range without pulling the view along.
    float steadyTurn = 200;
    // Degrees per second at full "LookX".
    float orbitSpeed = 120;
    // Position smoothing, per second.
    float smoothing = 10;

    template <class D>
    static void describe(D& d) {
        using C = dogFollowCamera;
        d.field("target", &C::target);
        d.field("distance", &C::distance);
        d.field("height", &C::height);
        d.field("lookHeight", &C::lookHeight);
        d.field("followRate", &C::followRate);
        d.field("followWithin", &C::followWithin);
        d.field("steadyTurn", &C::steadyTurn);
        d.field("orbitSpeed", &C::orbitSpeed);
        d.field("smoothing", &C::smoothing);
        d.method("snapBehind", &C::snapBehind);
    }

    // The view's yaw in degrees.
    float yaw() const { return yaw_; }
    // Puts the camera straight behind the target at once.
    void snapBehind();

protected:
    void start() override;
    void lateUpdate() override;

private:
    engine::Vector3 wanted() const;
    float yaw_ = 0;
    engine::Vector3 lastTarget_;
    float lastTargetYaw_ = 0;
};

} // namespace game
