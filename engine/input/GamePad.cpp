/*
 * Maps pad buttons and axes to their settings names and back. Both directions share one table per
 * enum: toString indexes it by enum value, and the FromName functions search it through find.
 */
#include "engine/input/GamePad.h"

#include <array>

namespace engine {

namespace {

// Entry order must match PadButton. A forgotten entry would still compile, leaving an empty name
// at the end.
constexpr std::array<std::string_view, PadButtonCount> buttonNames = {
    "A",
    "B",
    "X",
    "Y",
    "Back",
    "Guide",
    "Start",
    "LeftStick",
    "RightStick",
    "LeftShoulder",
    "RightShoulder",
    "DPadUp",
    "DPadDown",
    "DPadLeft",
    "DPadRight",
};
constexpr std::array<std::string_view, PadAxisCount> axisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger",
};

// The index of the match becomes the enum value: "X" is found at 2, which is PadButton::X.
template <class E, std::size_t N>
std::optional<E> find(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

} // namespace

std::string_view toString(PadButton button) {
    const auto i = static_cast<std::size_t>(button);
    return i < buttonNames.size() ? buttonNames[i] : "?";
}

std::string_view toString(PadAxis axis) {
    const auto i = static_cast<std::size_t>(axis);
    return i < axisNames.size() ? axisNames[i] : "?";
}

std::optional<PadButton> padButtonFromName(std::string_view name) {
    return find<PadButton>(buttonNames, name);
}

std::optional<PadAxis> padAxisFromName(std::string_view name) {
    return find<PadAxis>(axisNames, name);
}

} // namespace engine
