#pragma once
// Game pad controls in the common layout (south face button A, east B, west X, north Y), with the
// names used in data/settings.json. Pads are told apart by an id that stays the same while the pad
// is connected (SDL's joystick instance id for real pads).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class PadButton : std::uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
};
inline constexpr std::size_t PadButtonCount = static_cast<std::size_t>(PadButton::DPadRight) + 1;

// Sticks read -1..1 with +x right and +y up (away from the player); triggers read 0..1.
enum class PadAxis : std::uint8_t {
    LeftX,
    LeftY,
    RightX,
    RightY,
    LeftTrigger,
    RightTrigger,
};
inline constexpr std::size_t PadAxisCount = static_cast<std::size_t>(PadAxis::RightTrigger) + 1;

std::string_view toString(PadButton button);
std::string_view toString(PadAxis axis);
// Exact, case-sensitive matches of the settings names.
std::optional<PadButton> padButtonFromName(std::string_view name);
std::optional<PadAxis> padAxisFromName(std::string_view name);

} // namespace engine
