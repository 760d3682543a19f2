/*
 * Opens scenes by number and lets keys stand in for clicks on launcher buttons. start() looks up
 * which scenes each shortcut's button would load and disables the button if one of them cannot be
 * opened. update() polls the keys and invokes the button's own click list, so a key runs the same
 * calls as a click. load() checks the number again and accepts one request per frame. The codec at
 * the end reads a shortcut key from its JSON name.
 */
#include "app/demo/SceneLauncher.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/InputSystem.h"

#include <algorithm>

namespace app {

namespace {

// Alpha0..Alpha9 and Keypad0..Keypad9 are both contiguous.
std::optional<engine::KeyCode> keypadTwin(engine::KeyCode key) {
    using engine::KeyCode;
    const auto k = static_cast<int>(key);
    if (k >= static_cast<int>(KeyCode::Alpha0) && k <= static_cast<int>(KeyCode::Alpha9)) {
        // Keeps the distance from the first digit: Alpha3 is 3 past Alpha0 and becomes Keypad3.
        return static_cast<KeyCode>(k - static_cast<int>(KeyCode::Alpha0) +
                                    static_cast<int>(KeyCode::Keypad0));
    }
    return std::nullopt;
}

} // namespace

bool ShortcutKey::downThisFrame() const {
    // Without an input service (tools, bare tests) there are no keys; reading one would log an error.
    const engine::Engine* engine = engine::Engine::currentOrNull();
    engine::InputSystem* input = engine ? engine->service<engine::InputSystem>() : nullptr;
    if (!input || code == engine::KeyCode::None) {
        return false;
    }
    if (input->getKeyDown(code)) {
        return true;
    }
    // A digit shortcut also answers to the same digit on the keypad; other keys have no twin.
    const auto twin = keypadTwin(code);
    return twin && input->getKeyDown(*twin);
}

void SceneLauncher::load(int sceneNumber) {
    const std::int64_t frame = engine::Time::frameCount();
    // The first accepted request of a frame wins, for instance when two shortcut keys go down
    // together. A repeat of the same number is dropped without a log line.
    if (requestFrame_ == frame) {
        if (sceneNumber != requested_) {
            engine::Log::info("launcher: scene {} is already being opened; not opening scene {}", requested_,
                              sceneNumber);
        }
        return;
    }
    // Checked before the request is recorded, so a refused number does not block another one in
    // the same frame.
    if (auto problem = sceneProblem(sceneNumber)) {
        engine::Log::error("launcher: cannot open scene {}: {}", sceneNumber, *problem);
        return;
    }
    requested_ = sceneNumber;
    requestFrame_ = frame;
    engine::Log::info("launcher: opening scene {}", sceneNumber);
    engine::SceneManager::loadScene(sceneNumber);
}

// Gives the number only during the frame in which load() accepted it, and -1 in other frames.
int SceneLauncher::requestedScene() const {
    return requestFrame_ == engine::Time::frameCount() ? requested_ : -1;
}

void SceneLauncher::start() {
    for (const LauncherShortcut& s : shortcuts) {
        engine::Button* button = s.button.get();
        if (!button) {
            continue;
        }
        // One scene that cannot be opened is enough to disable the button, so the loop stops at
        // the first and logs one warning.
        for (const int scene : scenesLoadedBy(*button)) {
            if (auto problem = sceneProblem(scene)) {
                engine::Log::warning("launcher: \"{}\" is disabled: cannot open scene {}: {}",
                                     button->gameObject().path(), scene, *problem);
                button->setInteractable(false);
                break;
            }
        }
    }
}

void SceneLauncher::update() {
    for (const LauncherShortcut& s : shortcuts) {
        if (!s.key.downThisFrame()) {
            continue;
        }
        engine::Button* button = s.button.get();
        // The key stands for the click, so it counts only where a click would.
        if (button && button->interactable() && button->isActiveAndEnabled()) {
            button->onClick().invoke();
        }
    }
}

// Reads the click list without running it. A call counts only if it is "load" with an integer
// argument on a SceneLauncher, which may be another instance than this one.
std::vector<int> SceneLauncher::scenesLoadedBy(engine::Button& button) {
    std::vector<int> out;
    for (const engine::EventList::PersistentCall& call : button.onClick().persistentCalls()) {
        if (call.method == "load" && call.arg.kind() == engine::ParamKind::Int &&
            dynamic_cast<SceneLauncher*>(call.target.get()) != nullptr) {
            out.push_back(call.arg.asInt());
        }
    }
    return out;
}

// Returns nothing when the scene can be opened, otherwise the reason as text for the callers' log
// lines.
std::optional<std::string> SceneLauncher::sceneProblem(int sceneNumber) {
    engine::SceneSource* source = engine::Engine::current().sceneSource();
    if (!source) {
        return "no scene data is available";
    }
    if (source->hasScene(sceneNumber)) {
        return std::nullopt;
    }
    // The loader refuses a number claimed by two files; say so rather than "no scene".
    if (const auto* loader = dynamic_cast<const engine::SceneLoader*>(source)) {
        const std::vector<int> numbers = loader->sceneNumbers();
        if (std::find(numbers.begin(), numbers.end(), sceneNumber) != numbers.end()) {
            return "several scene files have that number";
        }
    }
    return "this build has no such scene";
}

} // namespace app

namespace engine {

void FieldCodec<app::ShortcutKey>::read(app::ShortcutKey& v, const Json& j, ReadContext& ctx) {
    if (!j.is_string()) {
        ctx.fail("expected a key name such as \"Alpha1\", got " + detail::jsonKind(j));
    }
    const auto name = j.get<std::string>();
    const auto code = keyCodeFromName(name);
    // The check has to come before the dereference below, as an unknown name yields no code.
    if (!code) {
        ctx.fail("unknown key \"" + name +
                 "\"; keys are named as in data/settings.json (\"Alpha1\", \"F5\")");
    }
    v.code = *code;
}

} // namespace engine
