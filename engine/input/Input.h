#pragma once
// The game's view of input, on the current engine's InputSystem (see there for how sources combine
// and when states change). Without an installed InputSystem the first call logs an error and every
// read is neutral.

#include "engine/input/InputFrame.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

#include <string_view>

namespace engine {

class InputSystem;

class Input {
public:
    // -1..1. An unknown name logs an error once and reads 0.
    static float getAxis(std::string_view name);
    // Held / pressed this frame / released this frame. An unknown name logs an error once and reads false.
    static bool getButton(std::string_view name);
    static bool getButtonDown(std::string_view name);
    static bool getButtonUp(std::string_view name);
    static bool getKey(KeyCode key);
    static bool getKeyDown(KeyCode key);
    static bool getKeyUp(KeyCode key);
    // Any key or mouse button held / pressed this frame.
    static bool anyKey();
    static bool anyKeyDown();
    // Pixels from the bottom-left corner of the screen.
    static Vector2 mousePosition();
    // 0 left, 1 right, 2 middle.
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static int touchCount();
    // 0 <= index < touchCount(); another index logs an error and returns a default touch.
    static Touch getTouch(int index);

    // The current engine's service; installs a neutral one (logging an error) when there is none.
    static InputSystem& system();
};

} // namespace engine
