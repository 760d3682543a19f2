/*
 * Gives game code static access to the current engine's InputSystem. Each read goes through
 * system(), which looks the service up anew, so the answer follows whichever engine is current.
 * Only the touch functions add work of their own, turning the touch list into a count and a
 * checked index.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine {

InputSystem& Input::system() {
    Engine& engine = Engine::current();
    if (InputSystem* input = engine.service<InputSystem>()) {
        return *input;
    }
    // Once per engine: from here on the neutral service is found.
    Log::error("input is not installed (InputSystem::install at start-up); all input reads neutral");
    // Ownership passes to the engine, and the reference it returns lets this first read be
    // answered like later ones.
    return engine.setService(std::make_unique<InputSystem>());
}

float Input::getAxis(std::string_view name) {
    return system().getAxis(name);
}
bool Input::getButton(std::string_view name) {
    return system().getButton(name);
}
bool Input::getButtonDown(std::string_view name) {
    return system().getButtonDown(name);
}
bool Input::getButtonUp(std::string_view name) {
    return system().getButtonUp(name);
}
bool Input::getKey(KeyCode key) {
    return system().getKey(key);
}
bool Input::getKeyDown(KeyCode key) {
    return system().getKeyDown(key);
}
bool Input::getKeyUp(KeyCode key) {
    return system().getKeyUp(key);
}
bool Input::anyKey() {
    return system().anyKey();
}
bool Input::anyKeyDown() {
    return system().anyKeyDown();
}
Vector2 Input::mousePosition() {
    return system().mousePosition();
}
bool Input::getMouseButton(int button) {
    return system().getMouseButton(button);
}
bool Input::getMouseButtonDown(int button) {
    return system().getMouseButtonDown(button);
}
bool Input::getMouseButtonUp(int button) {
    return system().getMouseButtonUp(button);
}
int Input::touchCount() {
    return static_cast<int>(system().touches().size());
}
Touch Input::getTouch(int index) {
    const auto& touches = system().touches();
    // Without the negative test, the cast to std::size_t below would turn -1 into a huge index.
    // The default touch has finger id 0 and phase Began, so a caller cannot tell it from a real
    // one by its fields.
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        Log::error("input: no touch {} (there are {})", index, touches.size());
        return {};
    }
    return touches[static_cast<std::size_t>(index)];
}

} // namespace engine
