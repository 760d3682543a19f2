/*
 * Builds one frame from the held input, leaving out empty keys, zero axes and out-of-range mouse
 * buttons, and appends copies of it to a list that chained calls extend.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cmath>

namespace engine {

InputScript::InputScript(double secondsPerFrame)
    : seconds_(secondsPerFrame > 0 ? secondsPerFrame : 1.0 / 30) {}

InputScript& InputScript::frames(int count) {
    return frames(count, Held{});
}

InputScript& InputScript::frames(int count, const Held& held) {
    InputFrame f;
    f.seconds = seconds_;
    for (KeyCode k : held.keys) {
        if (k != KeyCode::None) {
            f.keys.set(static_cast<std::size_t>(k));
        }
    }
    f.buttons.insert(held.buttons.begin(), held.buttons.end());
    for (const auto& [name, value] : held.axes) {
        // NaN would pass through the clamp unchanged, so it is dropped here; a value of 2.5
        // becomes 1.
        if (value != 0 && !std::isnan(value)) {
            f.axes[name] = std::clamp(value, -1.0f, 1.0f);
        }
    }
    f.mousePosition = held.mouse;
    for (int b : held.mouseButtons) {
        if (b >= 0 && b < InputFrame::MouseButtonCount) {
            f.mouseButtons |= static_cast<std::uint8_t>(1u << b);
        }
    }
    f.touches = held.touches;
    // A zero or negative count appends nothing.
    for (int i = 0; i < count; ++i) {
        frames_.push_back(f);
    }
    return *this;
}

} // namespace engine
