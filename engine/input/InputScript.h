#pragma once
// Input built in code, for tests and bots: a list of frames with what is held in each, played
// through the same path as a replay (InputSystem::play). Presses and releases follow from one
// frame to the next.
//
//   InputScript script;
//   script.frames(2).frames(3, {.buttons = {"Jump"}}).frame({.axes = {{"Horizontal", 1}}});
//   input.play(script.build());

#include "engine/input/InputFrame.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class InputScript {
public:
    struct Held {
        std::vector<KeyCode> keys = {};
        std::vector<std::string> buttons = {};
        // Values are clamped to -1..1; 0 leaves the axis out.
        std::map<std::string, float> axes = {};
        // Pixels from the bottom-left corner.
        Vector2 mouse = {};
        std::vector<int> mouseButtons = {};
        std::vector<Touch> touches = {};
    };

    // Every frame lasts `secondsPerFrame` real seconds (> 0).
    explicit InputScript(double secondsPerFrame = 1.0 / 30);

    // Appends `count` frames holding exactly `held` (nothing when left out).
    InputScript& frames(int count, const Held& held);
    InputScript& frames(int count);
    InputScript& frame(const Held& held) { return frames(1, held); }
    InputScript& frame() { return frames(1); }

    std::vector<InputFrame> build() const { return frames_; }
    std::size_t size() const { return frames_.size(); }

private:
    double seconds_;
    std::vector<InputFrame> frames_;
};

} // namespace engine
