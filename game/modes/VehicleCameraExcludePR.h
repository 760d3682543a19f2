#pragma once
// The follow camera that keeps its own rotation: it only slides along its backward direction from
// `heightX` above the car, kept in front of walls. It never reads the car choice (`vehicleNo` 0).

#include "game/modes/vehicleFollowCamera.h"

namespace game {

class VehicleCameraExcludePR final : public vehicleFollowCamera {
public:
    float heightX = 0;

    template <class D>
    static void describe(D& d) {
        describeCommon<D, VehicleCameraExcludePR>(d);
        d.field("heightX", &VehicleCameraExcludePR::heightX);
    }

protected:
    bool readsVehicleNo() const override { return false; }
    float followPose(float) override { return heightX; }
};

} // namespace game
