#pragma once
// The SDL side of the input module (not part of its public headers): starts and stops SDL's
// game-controller (and, when polling, events) subsystems, opens pads as they are plugged in, and
// turns SDL events into InputSystem feeds.

#include "engine/input/InputSystem.h"

#include <SDL.h>

#include <map>
#include <string>

namespace engine {

class Engine;

class SdlInput {
public:
    explicit SdlInput(InputSystem::SdlMode mode);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Drains SDL's event queue into `input`; a quit event asks the engine to quit.
    void poll(InputSystem& input, Engine& engine);
    // False when the event is not about input.
    bool translate(const SDL_Event& event, InputSystem& input);
    bool started() const { return subsystems_ != 0; }
    // Rumbles every open pad that can, both motors at half strength; false when none could.
    bool rumble(float seconds);
    // Adds the pad mappings of a file in SDL's controller database format (one pad a line); the number
    // added or updated, -1 with SDL's reason in `error` when the file cannot be read.
    int addMappings(const char* file, std::string& error);

    static KeyCode keyCode(SDL_Keycode key);

private:
    void open(int deviceIndex, InputSystem& input);

    Uint32 subsystems_ = 0;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};

} // namespace engine
