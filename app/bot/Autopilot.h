#pragma once
// The bot's driver (`k9patrol --autoplay`). Before each frame it finds the pilot for the running scene
// (PilotList.cpp) and lets it write that frame's input; after each frame it watches the level
// controller for a result and logs it ("autoplay: level 3 passed in 41.2 s"). It goes on to the next
// level after a pass until the mode's last level (or the one level asked for) and stops at the first
// failure, or when a pilot gives up, or when a level or a menu takes far longer than it should.

#include "app/bot/BotInput.h"
#include "app/bot/Pilot.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
class InputSystem;
class Scene;
} // namespace engine

namespace app::bot {

struct LevelResult {
    int level = 0;
    bool passed = false;
    // Empty for a pass: why the level failed, or why the bot gave up on it.
    std::string reason;
    // Real seconds (simulated when unpaced) from the start of play to the result.
    double seconds = 0;
};

class Autopilot final : public PilotContext {
public:
    // A level with no result after this long, or a menu scene that long without a level, ends the run.
    static constexpr double LevelLimitSeconds = 900;
    static constexpr double MenuLimitSeconds = 120;
    // Unpaced, the bot's frames are those of a display of this rate (a game asking for more gets this).
    static constexpr int DisplayRate = 60;

    Autopilot(engine::Engine& engine, engine::InputSystem& input, AutoplayPlan plan);
    Autopilot(engine::Engine& engine, engine::InputSystem& input, AutoplayPlan plan,
              std::vector<std::unique_ptr<Pilot>> pilots);

    // Before Engine::step: the pilot of the running scene writes the frame's input.
    void beforeFrame();
    // After Engine::step: notes a level starting and its result.
    void afterFrame();
    bool finished() const { return finished_; }
    // Logs the summary and returns the exit status: 0 when every level played passed (at least
    // one), 1 otherwise. `interrupted` names what ended the run before the bot was done, if anything.
    int finish(const std::string& interrupted = {});
    const std::vector<LevelResult>& results() const { return results_; }

    // PilotContext.
    engine::Engine& engine() const override { return engine_; }
    BotInput& input() const override { return input_; }
    const AutoplayPlan& plan() const override { return plan_; }
    int levelToPlay() const override { return nextLevel_; }
    bool wantsNextLevel() const override;
    double seconds() const override;
    double sceneSeconds() const override { return seconds() - sceneStarted_; }
    void giveUp(const std::string& why) override;
    bool tracing() const override { return tracing_; }

private:
    void watchScene();
    void watchLevel();
    void record(LevelResult result);

    engine::Engine& engine_;
    mutable BotInput input_;
    AutoplayPlan plan_;
    std::vector<std::unique_ptr<Pilot>> pilots_;
    double started_ = 0;
    const engine::Scene* scene_ = nullptr;
    double sceneStarted_ = 0;
    // Since the scene loaded or the level's result: how long the bot has been at its present step.
    double stageStarted_ = 0;
    const Pilot* driving_ = nullptr;
    int drivingScene_ = -1;

    // The level being played: its controller (null once it is gone) and when play started.
    engine::Ref<engine::Component> controller_;
    int level_ = 0;
    int levelCount_ = 0;
    std::optional<double> levelStarted_;
    std::optional<double> playStarted_;
    bool levelDone_ = false;

    int nextLevel_ = 1;
    bool finished_ = false;
    bool gaveUp_ = false;
    bool tracing_ = false;
    std::vector<LevelResult> results_;
};

} // namespace app::bot
