#pragma once
// Which keys and pad controls drive each named axis and button: the "input" section of
// data/settings.json (docs/controls.md shows the defaults and how to rebind them).
//
//   "input": {
//     "axes":    {"Horizontal": {"negative": ["LeftArrow", "A"], "positive": ["RightArrow", "D"],
//                                "padAxes": ["LeftX"], "deadZone": 0.2}},
//     "buttons": {"Jump": {"keys": ["Space"], "pad": ["A"]}}
//   }
//
// The names the game reads are always known; an entry in the file sets the sources of its name, and
// names the file adds become known too.

#include "engine/core/Serialization.h"
#include "engine/input/GamePad.h"
#include "engine/input/KeyCode.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AxisBinding {
    // Keys and pad buttons pull the value toward -1 / +1 at `sensitivity`, as a stick would.
    std::vector<KeyCode> negativeKeys;
    std::vector<KeyCode> positiveKeys;
    std::vector<PadButton> negativePad;
    std::vector<PadButton> positivePad;
    // Analog pad axes, read directly (after the dead zone).
    std::vector<PadAxis> padAxes;
    // Fraction of full travel (0..0.95) below which a pad axis reads 0; the rest is rescaled to 0..1.
    float deadZone = 0.2f;
    // Units per second (0 < s <= 1000) a key-driven value moves toward -1 or +1.
    float sensitivity = 3;
    // Units per second (0 < g <= 1000) a key-driven value falls back to 0 once its keys are released.
    float gravity = 3;
    // Pressing the opposite direction jumps to 0 before moving on.
    bool snap = true;
};

struct ButtonBinding {
    std::vector<KeyCode> keys;
    std::vector<PadButton> pad;
};

struct InputSettings {
    std::map<std::string, AxisBinding, std::less<>> axes;
    std::map<std::string, ButtonBinding, std::less<>> buttons;

    // The game's own names, bound to nothing.
    static InputSettings builtIn();
    // builtIn() with the "input" section of a settings file applied. Throws LoadError naming the file
    // and the key ("settings.json: field "input.axes.Horizontal.positive[1]": ...").
    static InputSettings fromJson(const Json& section, const std::string& file);

    // Names of axes and buttons: 1..64 characters, no control characters.
    static bool isInputName(std::string_view name);
};

} // namespace engine
