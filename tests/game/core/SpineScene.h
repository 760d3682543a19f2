#pragma once
// The gameplay test scene (data/scenes/91-spine-test.json) on a headless engine with a scratch data
// folder, an ads manager and an analytics manager that never start (so nothing is fetched), and a
// record of every ad request, analytics event and log line.

#include "game/core/gameController.h"
#include "game/core/gameUIController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace game {
class RezidaDuvManager;
}

namespace spine_test {

class SpineScene {
public:
    static constexpr int SceneNumber = 91;
    static constexpr double Frame = 1.0 / 60.0;

    SpineScene();
    ~SpineScene();
    SpineScene(const SpineScene&) = delete;
    SpineScene& operator=(const SpineScene&) = delete;

    // Loads the test scene with `level` stored as the current level of slot 1 and runs one frame.
    void load(int level = 1);
    // Requests a scene load the way the HUD does and runs the frame that switches.
    void reload();
    void frames(int count, double seconds = Frame);
    // Runs frames until `realSeconds` of real time have passed.
    void runReal(double realSeconds, double frameSeconds = Frame);

    engine::Engine& engine() { return *engine_; }
    game::gameController& controller() const;
    game::gameUIController& hud() const;
    game::RezidaDuvManager& ads() const;
    engine::GameObject& object(const std::string& path) const;
    // The index of the one active child of Canvas/Panels; -1 when none is active.
    int activePanel() const;
    std::string text(const std::string& path) const;

    int count(const std::vector<std::string>& list, const std::string& value) const;
    int requestCount(const std::string& value) const { return count(requests, value); }
    int eventCount(const std::string& value) const { return count(events, value); }

    // "ShowInterstitial:Location2", "ShowRewardedVideo:Location1", "hideBanner:NONE", ...
    std::vector<std::string> requests;
    std::vector<std::string> events;
    engine::CaptureSink log;

private:
    std::filesystem::path dir_;
    std::optional<engine::Engine> engine_;
};

} // namespace spine_test
