/*
 * Turns SDL events into feeds for the input service and keeps open the game controllers that pad
 * events come from. Events enter through poll, which drains SDL's queue, or directly through
 * translate; small lookups map SDL's key, axis and button numbers to the engine's, and numbers
 * without a counterpart feed nothing. A controller is opened when its device is announced, kept by
 * instance id, and closed on removal or destruction. While the mask of started subsystems is zero,
 * no pad is opened and nothing is polled, yet translate still handles keys, mouse, touch and
 * window events.
 */
#include "engine/input/SdlInput.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

namespace {

std::optional<PadAxis> padAxis(Uint8 axis) {
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
        return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        return PadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        return PadAxis::RightTrigger;
    default:
        return std::nullopt;
    }
}

// Buttons that only some controllers have, such as paddles or a touchpad, fall to the default, and
// translate then feeds nothing for them.
std::optional<PadButton> padButton(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
        return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
        return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
        return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
        return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return PadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START:
        return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PadButton::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PadButton::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PadButton::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PadButton::DPadRight;
    default:
        return std::nullopt;
    }
}

// SDL button numbers start at 1 (left, middle, right, x1, x2); ours are 0 left, 1 right, 2 middle.
int mouseButton(Uint8 button) {
    // SDL puts middle before right, so subtracting 1 would swap the two. The -1 for other buttons
    // tells translate to feed no button event.
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return -1;
    }
}

// Stick values are -32768..32767 with +y down; ours are -1..1 with +y up.
float padValue(PadAxis axis, Sint16 raw) {
    // Full positive deflection reaches exactly 1, while -32768 lands just below -1 and needs the
    // clamp. A stick pushed fully up reports -32768 on its y axis, becomes -1 and is negated to 1.
    // Triggers keep their sign, so 0..32767 becomes 0..1.
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    return axis == PadAxis::LeftY || axis == PadAxis::RightY ? -v : v;
}

} // namespace

// Letters, digits and function keys are translated by offset, which works only while SDL's codes
// and KeyCode both keep each run contiguous and in the same order. SDLK_d, for example, is 3 past
// SDLK_a and gives A + 3, which is D. Other keys go through the switch; None means the key has no
// counterpart.
KeyCode SdlInput::keyCode(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    }
    // SDL numbers keypad 0 after keypad 9 but KeyCode has it before 1, so this run starts at 1 and
    // the switch handles 0.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (key - SDLK_KP_1));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    }
    // SDL's code for F13 does not follow directly on F12, so these keys need a range of their own.
    if (key >= SDLK_F13 && key <= SDLK_F15) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F13) + (key - SDLK_F13));
    }
    switch (key) {
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_RETURN:
        return KeyCode::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: // the phone's back key
        return KeyCode::Escape;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_QUOTE:
        return KeyCode::Quote;
    case SDLK_COMMA:
        return KeyCode::Comma;
    case SDLK_MINUS:
        return KeyCode::Minus;
    case SDLK_PERIOD:
        return KeyCode::Period;
    case SDLK_SLASH:
        return KeyCode::Slash;
    case SDLK_SEMICOLON:
        return KeyCode::Semicolon;
    case SDLK_EQUALS:
        return KeyCode::Equals;
    case SDLK_LEFTBRACKET:
        return KeyCode::LeftBracket;
    case SDLK_BACKSLASH:
        return KeyCode::Backslash;
    case SDLK_RIGHTBRACKET:
        return KeyCode::RightBracket;
    case SDLK_BACKQUOTE:
        return KeyCode::BackQuote;
    case SDLK_DELETE:
        return KeyCode::Delete;
    case SDLK_KP_0:
        return KeyCode::Keypad0;
    case SDLK_KP_PERIOD:
        return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE:
        return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY:
        return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS:
        return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS:
        return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER:
        return KeyCode::KeypadEnter;
    case SDLK_KP_EQUALS:
        return KeyCode::KeypadEquals;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_INSERT:
        return KeyCode::Insert;
    case SDLK_HOME:
        return KeyCode::Home;
    case SDLK_END:
        return KeyCode::End;
    case SDLK_PAGEUP:
        return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
        return KeyCode::PageDown;
    case SDLK_NUMLOCKCLEAR:
        return KeyCode::Numlock;
    case SDLK_CAPSLOCK:
        return KeyCode::CapsLock;
    case SDLK_SCROLLLOCK:
        return KeyCode::ScrollLock;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RALT:
        return KeyCode::RightAlt;
    case SDLK_LALT:
        return KeyCode::LeftAlt;
    case SDLK_RGUI:
        return KeyCode::RightCommand;
    case SDLK_LGUI:
        return KeyCode::LeftCommand;
    case SDLK_APPLICATION:
    case SDLK_MENU:
        return KeyCode::Menu;
    case SDLK_PRINTSCREEN:
        return KeyCode::Print;
    case SDLK_PAUSE:
        return KeyCode::Pause;
    default:
        return KeyCode::None;
    }
}

SdlInput::SdlInput(InputSystem::SdlMode mode) {
    if (mode == InputSystem::SdlMode::Off) {
        return;
    }
    // The program handles SIGINT and SIGTERM itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Forwarded mode leaves the events flag out, and poll relies on that to keep away from a queue
    // another module reads.
    const Uint32 wanted =
        SDL_INIT_GAMECONTROLLER | (mode == InputSystem::SdlMode::Polled ? SDL_INIT_EVENTS : Uint32{0});
    if (SDL_InitSubSystem(wanted) != 0) {
        Log::warning("input: pads are not available: {}", SDL_GetError());
        return;
    }
    // Set only after success, so the destructor gives back just what was started and the other
    // methods can read 0 as "no pads".
    subsystems_ = wanted;
}

SdlInput::~SdlInput() {
    // Controllers are closed while their subsystem is still running, because their pointers do not
    // outlive it.
    for (auto& [id, controller] : controllers_) {
        SDL_GameControllerClose(controller);
    }
    controllers_.clear();
    if (subsystems_ != 0) {
        // SDL counts the starts of each subsystem, so this drops only this object's share; one
        // that another module also started keeps running.
        SDL_QuitSubSystem(subsystems_);
        // Frees what SDL keeps beyond its subsystems once no other module uses it.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
            SDL_Quit();
        }
    }
}

int SdlInput::addMappings(const char* file, std::string& error) {
    // Without SDL the result is 0 and `error` stays untouched, which sets this case apart from an
    // unreadable file.
    if (subsystems_ == 0) {
        return 0;
    }
    const int added = SDL_GameControllerAddMappingsFromFile(file);
    if (added < 0) {
        error = SDL_GetError();
    }
    return added;
}

void SdlInput::poll(InputSystem& input, Engine& engine) {
    if (!(subsystems_ & SDL_INIT_EVENTS)) {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            engine.requestQuit();
        } else {
            // The result is ignored: the event has already left the queue, so one that is not
            // about input is simply dropped.
            translate(event, input);
        }
    }
}

// `deviceIndex` is a position in SDL's current device list and can shift as pads come and go. The
// instance id fetched below stays with the pad while it is connected and is what later events
// carry.
void SdlInput::open(int deviceIndex, InputSystem& input) {
    if (subsystems_ == 0) {
        return;
    }
    if (!SDL_IsGameController(deviceIndex)) {
        Log::info("input: device {} ({}) is not a known game pad; ignored", deviceIndex,
                  SDL_JoystickNameForIndex(deviceIndex) ? SDL_JoystickNameForIndex(deviceIndex) : "unnamed");
        return;
    }
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // Opening a pad again would raise SDL's open count, and the single close on removal would no
    // longer release it.
    if (controllers_.contains(id)) {
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::warning("input: cannot open pad {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    controllers_[id] = controller;
    const char* name = SDL_GameControllerName(controller);
    input.padConnected(static_cast<int>(id), name ? name : "pad");
}

// True means the event type belongs to input, not that anything was fed: key repeats and unmapped
// buttons also return true.
bool SdlInput::translate(const SDL_Event& e, InputSystem& input) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat is not a new press.
        if (e.key.repeat == 0) {
            if (const KeyCode k = keyCode(e.key.keysym.sym); k != KeyCode::None) {
                input.keyEvent(k, e.type == SDL_KEYDOWN);
            }
        }
        return true;
    case SDL_CONTROLLERDEVICEADDED:
        // Here `which` is a device index; in the removal, axis and button events it is an instance
        // id.
        open(e.cdevice.which, input);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
            SDL_GameControllerClose(it->second);
            controllers_.erase(it);
        }
        // Done even when no controller was open under this id, since the service can also know a
        // pad from its events alone.
        input.padDisconnected(e.cdevice.which);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (const auto axis = padAxis(e.caxis.axis)) {
            input.padAxisEvent(e.caxis.which, *axis, padValue(*axis, e.caxis.value));
        }
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (const auto button = padButton(e.cbutton.button)) {
            input.padButtonEvent(e.cbutton.which, *button, e.type == SDL_CONTROLLERBUTTONDOWN);
        }
        return true;
    case SDL_MOUSEMOTION:
        // Touches arrive as touches; SDL's mouse copies of them are dropped.
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
            // SDL counts y from the top, the service from the bottom: with a height of 720, y =
            // 100 becomes 620.
            input.mouseMoved(
                {static_cast<float>(e.motion.x), static_cast<float>(input.screenHeight() - e.motion.y)});
        }
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID) {
            // The position goes first, so the press lands where the click happened even if no
            // motion event came before it.
            input.mouseMoved(
                {static_cast<float>(e.button.x), static_cast<float>(input.screenHeight() - e.button.y)});
            if (const int b = mouseButton(e.button.button); b >= 0) {
                input.mouseButtonEvent(b, e.type == SDL_MOUSEBUTTONDOWN);
            }
        }
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Likewise SDL's touch copies of the mouse.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) {
            return true;
        }
        // Finger positions arrive as fractions of the window with y down. At 1280 x 720, (0.25,
        // 0.25) becomes (320, 540).
        const Vector2 at{e.tfinger.x * static_cast<float>(input.screenWidth()),
                         (1.0f - e.tfinger.y) * static_cast<float>(input.screenHeight())};
        const auto finger = static_cast<std::int64_t>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
            input.touchDown(finger, at);
        } else if (e.type == SDL_FINGERMOTION) {
            input.touchMoved(finger, at);
        } else {
            input.touchUp(finger, at);
        }
        return true;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            input.setScreenSize(e.window.data1, e.window.data2);
            return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Releases that happen while another window has the focus may not arrive here, and
            // held keys would stay held.
            input.releaseAll();
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool SdlInput::rumble(float seconds) {
    // The clamp keeps a negative length from reaching the unsigned cast and caps long ones: 0.25
    // gives 250 ms, 10 gives 5000 ms.
    const auto ms = static_cast<Uint32>(std::clamp(seconds, 0.0f, 5.0f) * 1000.0f);
    bool any = false;
    for (auto& [id, controller] : controllers_) {
        // The call stands left of || so that each pad gets it; with `any` first, one success would
        // skip the remaining pads.
        any = SDL_GameControllerRumble(controller, 0x7fff, 0x7fff, ms) == 0 || any;
    }
    return any;
}

} // namespace engine
