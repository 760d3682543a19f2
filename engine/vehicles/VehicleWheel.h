#pragma once
// One wheel of a raycast vehicle, as scene data describes it. Positions are in the vehicle object's
// local space (metres); the wheel hangs below its suspension's top point, which sits
// `suspensionRestLength` above `position`.

#include "engine/math/Vector3.h"

#include <string>

namespace engine {

struct VehicleWheel {
    // Wheel centre with the suspension at rest length, in the vehicle object's frame.
    Vector3 position;
    // Metres, > 0.
    float radius = 0.35f;
    // Metres, > 0: length of the spring at rest; the wheel can travel that far up and down.
    float suspensionRestLength = 0.3f;
    // Spring rate per unit of vehicle mass (1/s^2). With four wheels the static sag is g / (4 * rate).
    float suspensionStiffness = 30.0f;
    // Fraction of critical damping, 0..1 (compression; rebound is a little firmer).
    float suspensionDamping = 0.4f;
    // Tyre grip: largest friction force over the load on the wheel (about 1 on dry tarmac).
    float friction = 1.0f;
    bool steered = false;
    bool driven = false;
    bool braked = true;
    // Path of the child object (below the vehicle) that shows the wheel; moved to the wheel's pose.
    std::string visual;

    template <class D>
    static void describe(D& d) {
        d.field("position", &VehicleWheel::position);
        d.field("radius", &VehicleWheel::radius);
        d.field("suspensionRestLength", &VehicleWheel::suspensionRestLength);
        d.field("suspensionStiffness", &VehicleWheel::suspensionStiffness);
        d.field("suspensionDamping", &VehicleWheel::suspensionDamping);
        d.field("friction", &VehicleWheel::friction);
        d.field("steered", &VehicleWheel::steered);
        d.field("driven", &VehicleWheel::driven);
        d.field("braked", &VehicleWheel::braked);
        d.field("visual", &VehicleWheel::visual);
    }
};

} // namespace engine
