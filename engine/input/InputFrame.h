#pragma once
// One frame of input exactly as the game reads it, the unit of recording and replay. Only held
// states are kept: a press or a release is the difference from the previous frame, so a frame
// sequence fully determines every down and up edge.

#include "engine/core/Serialization.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

std::string_view toString(TouchPhase phase);

struct Touch {
    // Small and stable while the finger is down: the lowest number free when it touched.
    int fingerId = 0;
    // Pixels from the bottom-left corner of the screen.
    Vector2 position;
    TouchPhase phase = TouchPhase::Began;
    bool operator==(const Touch& o) const {
        return fingerId == o.fingerId && position.x == o.position.x && position.y == o.position.y &&
               phase == o.phase;
    }
};

struct InputFrame {
    // Most touches a frame holds; more in a recording is an error.
    static constexpr std::size_t MaxTouches = 16;
    // Mouse buttons 0 (left), 1 (right), 2 (middle), 3 and 4 (side).
    static constexpr int MouseButtonCount = 5;

    // Real seconds the frame lasted: what Engine::step received, replayed as is.
    double seconds = 0;
    std::bitset<KeyCodeCount> keys;
    // Named axes with a value other than 0, each in -1..1.
    std::map<std::string, float, std::less<>> axes;
    // Named buttons held.
    std::set<std::string, std::less<>> buttons;
    // Pixels from the bottom-left corner of the screen.
    Vector2 mousePosition;
    // Bit i set: mouse button i held.
    std::uint8_t mouseButtons = 0;
    std::vector<Touch> touches;

    bool key(KeyCode k) const { return keys.test(static_cast<std::size_t>(k)); }
    float axis(std::string_view name) const;
    bool button(std::string_view name) const { return buttons.find(name) != buttons.end(); }
    bool mouseButton(int index) const;

    // Exact comparison, position and axis floats included.
    bool operator==(const InputFrame& o) const;

    // The members that are not neutral, as one JSON object (see docs/controls.md for the format).
    Json toJson() const;
    // Reads what toJson writes, strictly: unknown members, names or out-of-range values throw
    // LoadError at ctx's location. Members listed in `ignored` are skipped (the recording's frame
    // number).
    static InputFrame fromJson(const Json& object, ReadContext& ctx,
                               std::initializer_list<std::string_view> ignored = {});
};

} // namespace engine
