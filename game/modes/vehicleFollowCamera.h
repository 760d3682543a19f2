#pragma once
// What the three car follow cameras share (VehicleCamera, VehicleCameraO, VehicleCameraExcludePR):
// following behind and above `target` with the view kept clear of `lineOfSightMask`, and cycling
// to the fixed view points the car carries as the children of its second child. The variants differ
// in pitch, yaw and the height field (followPose), and in whether they read "VehicleNo".
//
// Keys: C cycles the views (follow, view point 1, ..., follow), R reloads the scene.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"

#include <vector>

namespace game {

class vehicleFollowCamera : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    float smooth = 0.3f;
    float rotationSmooth = 1.4f;
    float distance = 5;
    std::vector<engine::Ref<engine::Transform>> cameraSwitchView;
    int Switch = 0;
    engine::LayerMask lineOfSightMask{engine::LayerMask::Nothing};
    float yVelocity = 0;
    float xVelocity = 0;
    int lvlNo = 0;
    int vehicleNo = 0;

    // Next view: follow, view point 1, ..., back to follow.
    void CameraSwitch();
    // View `number` (0 = follow, k = view point k - 1).
    void CameraSwitch(int number);
    // The usable distance behind `origin` along `direction`: the first hit of `lineOfSightMask`
    // within `distance`, else `distance`.
    float AdjustLineOfSight(engine::Vector3 origin, engine::Vector3 direction) const;

protected:
    template <class D, class C>
    static void describeCommon(D& d) {
        d.field("target", &C::target);
        d.field("smooth", &C::smooth);
        d.field("rotationSmooth", &C::rotationSmooth);
        d.field("distance", &C::distance);
        d.field("cameraSwitchView", &C::cameraSwitchView);
        d.field("Switch", &C::Switch);
        d.field("lineOfSightMask", &C::lineOfSightMask);
        d.field("lvlNo", &C::lvlNo);
        d.method("CameraSwitch", static_cast<void (C::*)(int)>(&C::CameraSwitch));
    }

    // Whether this variant reads the car choice from the progress store.
    virtual bool readsVehicleNo() const { return true; }
    // Sets the camera's rotation for follow mode and returns the height above the target.
    virtual float followPose(float seconds) = 0;
    // Pitch and smoothed yaw toward the target's heading + `yRotation`.
    void turnBehind(float pitch, float yRotation, float seconds);

    void awake() override;
    void start() override;
    void lateUpdate() override;

private:
    void applyRotationSmooth();
    static float smoothDampAngle(float current, float wanted, float& velocity, float smoothTime, float seconds);
};

} // namespace game
