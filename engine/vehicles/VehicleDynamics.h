#pragma once
// Forces shared by the car and bike kits, applied to the chassis inside the physics step.

class btRaycastVehicle;
class btRigidBody;
struct btWheelInfo;

namespace engine::vehicles {

// Share of full engine force at `speedKmh` for a top speed of `maxKmh`: 1 well below it, fading to 0
// over the last 8 % so the car settles just under its top speed.
float speedTaper(float speedKmh, float maxKmh);

// Largest force (N) the tyre of `wheel` can pass to the road along its rolling direction: its load
// from the last step times its grip (0 in the air). Drive and brake forces are held to it, so wheels
// neither spin up nor lock and a car stops and pulls away as hard as its tyres allow.
float tyreGrip(const btWheelInfo& wheel);

// Rolling resistance (fraction of the weight, only on the ground) and air drag (N per (m/s)^2),
// opposed to the motion; never reverses it.
void applyResistance(btRigidBody& body, float rollingResistance, float dragCoefficient, bool grounded,
                     float seconds);

// Anti-roll bars: for each pair of wheels on one axle (same forward position, opposite sides), a
// force proportional to the difference of their spring compressions (rate per unit mass, 1/s^2)
// pushes the more compressed side up and the other down.
void applyAntiRoll(btRaycastVehicle& vehicle, btRigidBody& body, float rate, float seconds);

} // namespace engine::vehicles
