#pragma once
// The car follow camera: behind and above `target` at `height`, pitched `Angle_x_r` (the car's own
// pitch added with `balanceAx`), its yaw eased toward the car's heading + `yRotation` over `smooth`
// seconds, pulled in front of anything of `lineOfSightMask` between it and the car.

#include "game/modes/vehicleFollowCamera.h"

namespace game {

class VehicleCamera final : public vehicleFollowCamera {
public:
    float height = 1;
    float AngleX = 20;
    float Angle_x_r = 20;
    float yRotation = 0;
    bool balanceAx = false;

    template <class D>
    static void describe(D& d) {
        describeCommon<D, VehicleCamera>(d);
        d.field("height", &VehicleCamera::height);
        d.field("AngleX", &VehicleCamera::AngleX);
        d.field("yRotation", &VehicleCamera::yRotation);
        d.field("balanceAx", &VehicleCamera::balanceAx);
        d.field("vehicleNo", &VehicleCamera::vehicleNo);
    }

protected:
    void awake() override;
    float followPose(float seconds) override;
};

} // namespace game
