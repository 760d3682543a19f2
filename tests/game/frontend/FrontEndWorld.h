#pragma once
// The game's real front-end scenes (data/scenes 0-3) on a headless engine with every module but the
// window, a scratch player folder, silent audio, the shipped settings (so keys and pad buttons drive the
// menus as they do for a player) and a record of every ad request, analytics event and log line. The
// configuration servers are the shipped unreachable ones: the SDK falls back at once.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/GamePad.h"
#include "engine/input/KeyCode.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Button;
class InputSystem;
class UiSystem;
} // namespace engine

namespace frontend_test {

class FrontEndWorld {
public:
    static constexpr double Frame = 1.0 / 30.0;

    FrontEndWorld();
    ~FrontEndWorld();
    FrontEndWorld(const FrontEndWorld&) = delete;
    FrontEndWorld& operator=(const FrontEndWorld&) = delete;

    // Loads scene `number` and runs one frame.
    void load(int number);
    void frames(int count, double seconds = Frame);
    void seconds(double s) { frames(static_cast<int>(s / Frame + 0.5)); }
    int scene() const;

    // One frame with the key held, then one with it released.
    void tap(engine::KeyCode key);
    void padTap(engine::PadButton button);
    // A press and release on the middle of the element, as the mouse gives them.
    void click(const std::string& path);

    engine::Engine& engine() { return *engine_; }
    // The player's data folder of this world (fresh for each test).
    const std::filesystem::path& dataDir() const { return dir_; }
    engine::InputSystem& input() { return *input_; }
    engine::GameObject& object(const std::string& path) const;
    engine::Button& button(const std::string& path) const;
    bool shown(const std::string& path) const { return object(path).activeInHierarchy(); }
    std::string text(const std::string& path) const;

    int count(const std::vector<std::string>& list, const std::string& value) const;
    int requestCount(const std::string& value) const { return count(requests, value); }
    int eventCount(const std::string& value) const { return count(events, value); }

    std::vector<std::string> requests;
    std::vector<std::string> events;
    engine::CaptureSink log;

private:
    std::filesystem::path dir_;
    std::optional<engine::Engine> engine_;
    engine::InputSystem* input_ = nullptr;
    engine::UiSystem* ui_ = nullptr;
};

} // namespace frontend_test
