#pragma once
// The follow camera at a fixed pitch `Angle`, yaw eased toward the car's heading + `yRotation`.

#include "game/modes/vehicleFollowCamera.h"

namespace game {

class VehicleCameraO final : public vehicleFollowCamera {
public:
    float height = 1;
    float Angle = 20;
    float yRotation = 0;

    template <class D>
    static void describe(D& d) {
        describeCommon<D, VehicleCameraO>(d);
        d.field("height", &VehicleCameraO::height);
        d.field("Angle", &VehicleCameraO::Angle);
        d.field("yRotation", &VehicleCameraO::yRotation);
    }

protected:
    float followPose(float seconds) override;
};

} // namespace game
