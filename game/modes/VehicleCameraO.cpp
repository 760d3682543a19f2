/*
 * Passes a fixed pitch and yaw offset to turnBehind and returns the height.
 */
#include "game/modes/VehicleCameraO.h"

namespace game {

float VehicleCameraO::followPose(float seconds) {
    turnBehind(Angle, yRotation, seconds);
    return height;
}

} // namespace game
