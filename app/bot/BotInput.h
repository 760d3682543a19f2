#pragma once
// The bot's hands: the one way a pilot touches the game. Each frame a pilot says what it holds (axes,
// on-screen buttons, keys) and what it clicks; apply() hands the difference to the input service
// through the paths a player's devices take (the on-screen controls' virtual axes and buttons, key
// events, the mouse), so the game reads the bot exactly as it reads a person. Whatever is not asked
// for again in a frame is let go.

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace engine {
class Button;
class InputSystem;
} // namespace engine

namespace app::bot {

class BotInput {
public:
    explicit BotInput(engine::InputSystem& input) : input_(input) {}

    // Held this frame; axes are clamped to -1..1.
    void axis(std::string_view name, float value);
    // What this frame holds on the axis so far (0 when nothing was said).
    float axisValue(std::string_view name) const {
        const auto it = axes_.find(name);
        return it == axes_.end() ? 0.0f : it->second;
    }
    void hold(std::string_view button);
    void key(engine::KeyCode key);
    // A left click on a UI button as a player makes it: the mouse moves onto the button's centre and
    // presses this frame and lets go the next. False, doing nothing, while an earlier click is still
    // under way, or when the button is not on screen or something else lies on top of its centre.
    bool click(const engine::Button& button);
    // The same at a point, in pixels from the top-left corner of the screen.
    bool clickAt(engine::Vector2 screen);
    bool clicking() const { return pressAt_.has_value() || releasePending_; }
    // Whether a click at the button's centre would reach it now.
    static bool clickable(const engine::Button& button);

    // Writes this frame's wishes into the input service (they are sampled at the next frame start)
    // and starts collecting the next frame's.
    void apply();
    // Lets go of everything at once.
    void releaseAll();

private:
    engine::InputSystem& input_;
    std::map<std::string, float, std::less<>> axes_;
    std::set<std::string, std::less<>> buttons_;
    std::set<engine::KeyCode> keys_;
    // What the service was last told, to let go of it.
    std::map<std::string, float, std::less<>> heldAxes_;
    std::set<std::string, std::less<>> heldButtons_;
    std::set<engine::KeyCode> heldKeys_;
    std::optional<engine::Vector2> pressAt_;
    bool releasePending_ = false;
};

} // namespace app::bot
