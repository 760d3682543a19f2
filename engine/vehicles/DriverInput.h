#pragma once
// What a vehicle's driver asks for in one physics step: steer -1 (left) .. 1 (right), throttle
// -1 (reverse/brake) .. 1, and the brake button (the car's handbrake, the bike's brake).

#include <optional>
#include <string_view>

namespace engine {

struct DriverInput {
    float steer = 0;
    float throttle = 0;
    bool brake = false;

    // Input given by code: held to range, NaN read as 0.
    static DriverInput given(float steer, float throttle, bool brake);
    // The player's input on the named axes (held to -1..1) and button; none while the current
    // engine has no input system.
    static std::optional<DriverInput> player(std::string_view steerAxis, std::string_view throttleAxis,
                                             std::string_view brakeButton);
};

} // namespace engine
