/*
 * Builds one step's driver input from code or from the player's axes and button, held to range.
 */
#include "engine/vehicles/DriverInput.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

DriverInput DriverInput::given(float steer, float throttle, bool brake) {
    // std::clamp passes NaN through, because comparisons with it are false, so NaN is tested
    // first.
    return {std::isnan(steer) ? 0.0f : std::clamp(steer, -1.0f, 1.0f),
            std::isnan(throttle) ? 0.0f : std::clamp(throttle, -1.0f, 1.0f), brake};
}

std::optional<DriverInput> DriverInput::player(std::string_view steerAxis, std::string_view throttleAxis,
                                               std::string_view brakeButton) {
    Engine* engine = Engine::currentOrNull();
    InputSystem* input = engine ? engine->service<InputSystem>() : nullptr;
    // An empty result lets the caller tell unread input from neutral input.
    if (!input) {
        return std::nullopt;
    }
    return DriverInput{std::clamp(input->getAxis(steerAxis), -1.0f, 1.0f),
                       std::clamp(input->getAxis(throttleAxis), -1.0f, 1.0f), input->getButton(brakeButton)};
}

} // namespace engine
