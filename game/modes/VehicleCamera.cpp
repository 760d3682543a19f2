/*
 * Gives the shared follow camera code its pitch, yaw offset and height.
 */
#include "game/modes/VehicleCamera.h"

namespace game {

void VehicleCamera::awake() {
    Angle_x_r = AngleX;
    vehicleFollowCamera::awake();
}

float VehicleCamera::followPose(float seconds) {
    if (balanceAx) {
        // Starts from AngleX each time, so the car's pitch does not add up over frames.
        Angle_x_r = AngleX + target->localEulerAngles().x;
    }
    turnBehind(Angle_x_r, yRotation, seconds);
    return height;
}

} // namespace game
