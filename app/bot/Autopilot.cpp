/*
 * Plays the game by choosing one pilot per frame and judging the levels from the game's own state.
 * beforeFrame lets the first pilot that claims the frame set the input and then applies it;
 * afterFrame checks whether a level began or ended. Each outcome goes through record, which
 * decides between going on and finishing, while beforeFrame gives up when a stage takes too long.
 * finish reports the totals and gives the exit code.
 */
#include "app/bot/Autopilot.h"

#include "app/bot/PilotList.h"
#include "game/core/gameController.h"
#include "game/core/statics_.h"
#include "game/core/timeController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

#include <cstdlib>
#include <string_view>

namespace app::bot {

namespace {

game::gameController* liveController() {
    // An inactive controller counts as none, so watchLevel ignores it.
    game::gameController* c = game::gameController::instance.get();
    return c && c->gameObject().activeInHierarchy() ? c : nullptr;
}

// The levels of the controller's progress slot (its row of the level table).
int levelCount(const game::gameController& c) {
    // MODE_LEVELS counts from 1, so 3 reads row 2. A value of 0 wraps to a huge slot here, and the
    // test below rejects it. The result 0 means the count is unknown.
    const auto slot = static_cast<std::size_t>(c.MODE_LEVELS - 1);
    return c.MODE_LEVELS >= 1 && slot < c.LD.size() ? static_cast<int>(c.LD[slot].lData.size()) : 0;
}

} // namespace

Autopilot::Autopilot(engine::Engine& engine, engine::InputSystem& input, AutoplayPlan plan)
    : Autopilot(engine, input, plan, registeredPilots()) {}

Autopilot::Autopilot(engine::Engine& engine, engine::InputSystem& input, AutoplayPlan plan,
                     std::vector<std::unique_ptr<Pilot>> pilots)
    : engine_(engine), input_(input), plan_(plan), pilots_(std::move(pilots)) {
    started_ = engine_.realtimeSinceStartup();
    // Without a level in the plan the run begins at 1.
    nextLevel_ = plan_.level.value_or(1);
    const char* trace = std::getenv("K9_AUTOPLAY_TRACE");
    tracing_ = trace && *trace && std::string_view(trace) != "0";
    std::string levels = "every level";
    if (plan_.lastLevel) {
        levels = fmt::format("levels {} to {}", nextLevel_, *plan_.lastLevel);
    } else if (plan_.level) {
        levels = fmt::format("level {}", *plan_.level);
    }
    engine::Log::info("autoplay: mode {}, {}{}", plan_.mode, levels,
                      plan_.idle ? ", standing still in the levels" : "");
}

double Autopilot::seconds() const {
    return engine_.realtimeSinceStartup() - started_;
}

bool Autopilot::wantsNextLevel() const {
    // True only between a passed level and the start of the next: watchLevel clears levelDone_
    // when a new controller appears.
    return !finished_ && !results_.empty() && results_.back().passed && levelDone_;
}

void Autopilot::giveUp(const std::string& why) {
    if (finished_) {
        return;
    }
    engine::Log::error("autoplay: gave up: {}", why);
    gaveUp_ = true;
    // A level still open gets a failed result, so it shows in the totals. Giving up in a menu adds
    // none.
    if (level_ > 0 && !levelDone_) {
        record({level_, false, "gave up: " + why, playStarted_ ? seconds() - *playStarted_ : 0});
    }
    finished_ = true;
}

void Autopilot::watchScene() {
    const engine::Scene* scene = &engine_.activeScene();
    // Scenes are told apart by address. A change restarts the stage timer and lets every pilot
    // drop what it knew of the old scene.
    if (scene == scene_) {
        return;
    }
    scene_ = scene;
    sceneStarted_ = seconds();
    stageStarted_ = sceneStarted_;
    for (const auto& pilot : pilots_) {
        pilot->sceneChanged();
    }
}

void Autopilot::beforeFrame() {
    if (finished_) {
        input_.releaseAll();
        return;
    }
    watchScene();
    const Pilot* chosen = nullptr;
    // The order of the list is the priority, as the search ends at the first claim. An idle run
    // passes over the pilots that play levels but still uses the others.
    for (const auto& pilot : pilots_) {
        if (plan_.idle && pilot->playsLevels()) {
            continue;
        }
        if (pilot->claims(*this)) {
            chosen = pilot.get();
            pilot->drive(*this);
            break;
        }
    }
    // Compared by scene as well as pilot, so the trace has one line per change rather than one per
    // frame.
    if (chosen != driving_ || engine_.activeSceneIndex() != drivingScene_) {
        driving_ = chosen;
        drivingScene_ = engine_.activeSceneIndex();
        if (tracing_) {
            engine::Log::info("autoplay trace: scene {}: {}", engine_.activeSceneIndex(),
                              chosen ? "the " + chosen->name() + " pilot drives"
                                     : std::string("no pilot drives"));
        }
    }
    input_.apply();

    // A menu that never leads anywhere, or a level that never ends.
    const bool inLevel = controller_ && !levelDone_;
    // Both limits run from stageStarted_, which a scene change or a recorded result resets; the
    // start of a level does not.
    const double limit = inLevel ? LevelLimitSeconds : MenuLimitSeconds;
    if (!finished_ && seconds() - stageStarted_ > limit) {
        giveUp(inLevel ? fmt::format("level {} has no result after {:.0f} s", level_, limit)
                       : fmt::format("scene {} led nowhere in {:.0f} s", engine_.activeSceneIndex(), limit));
    }
}

void Autopilot::afterFrame() {
    if (finished_) {
        return;
    }
    watchScene();
    watchLevel();
}

void Autopilot::watchLevel() {
    game::gameController* c = liveController();
    if (!c) {
        return;
    }
    // A different controller object is taken as a new level, so all per-level state is reset here.
    if (controller_.get() != c) {
        controller_ = engine::Ref<engine::Component>(c);
        level_ = c->currentLevel;
        levelCount_ = levelCount(*c);
        levelStarted_ = seconds();
        playStarted_.reset();
        levelDone_ = false;
        engine::Log::info("autoplay: level {} of {} started", level_, levelCount_);
    }
    if (levelDone_) {
        return;
    }
    if (!playStarted_ && game::statics_::GAMEPLAY_STARTED) {
        playStarted_ = seconds();
    }
    if (!game::gameController::GamePlayOver) {
        return;
    }
    // Time counts from when play began, or from when the level appeared if play never did.
    const double took = seconds() - playStarted_.value_or(*levelStarted_);
    if (const std::optional<game::failiures> why = c->failure()) {
        record({level_, false, game::gameController::failureText(*why), took});
    } else if (c->watchVideo) {
        // The countdown ends a level through the continue offer; so does a dog that died.
        std::string why;
        if (game::timeController::time <= 0) {
            why = game::gameController::failureText(game::failiures::timeFail);
        }
        // The game's time-out text wins; after that the first pilot with an explanation does.
        for (const auto& pilot : pilots_) {
            if (why.empty()) {
                why = pilot->explainFailure();
            }
        }
        record({level_, false, why.empty() ? "failed, a continue offered" : why, took});
    } else {
        record({level_, true, {}, took});
    }
}

void Autopilot::record(LevelResult result) {
    levelDone_ = true;
    stageStarted_ = seconds();
    if (result.passed) {
        engine::Log::info("autoplay: level {} passed in {:.1f} s", result.level, result.seconds);
    } else {
        engine::Log::error("autoplay: level {} failed ({}) after {:.1f} s", result.level, result.reason,
                           result.seconds);
    }
    results_.push_back(result);
    // With levels 3 to 5 the run ends at 5; with only level 3 given it ends after that one; with
    // neither it goes on to the last level of the table. A failure ends it in every case.
    const bool lastWanted = plan_.lastLevel ? result.level >= *plan_.lastLevel : plan_.level.has_value();
    if (!result.passed || lastWanted || (levelCount_ > 0 && result.level >= levelCount_)) {
        finished_ = true;
    } else {
        nextLevel_ = result.level + 1;
    }
}

int Autopilot::finish(const std::string& interrupted) {
    input_.releaseAll();
    if (!interrupted.empty() && !finished_) {
        engine::Log::error("autoplay: {} before the bot was done", interrupted);
        if (level_ > 0 && !levelDone_) {
            // Added directly instead of through record, which would set finished_ and so hide that
            // the run was cut short.
            results_.push_back({level_, false, interrupted, playStarted_ ? seconds() - *playStarted_ : 0});
        }
    }
    int passed = 0;
    double played = 0;
    for (const LevelResult& r : results_) {
        passed += r.passed ? 1 : 0;
        played += r.seconds;
    }
    // Success needs at least one result, all of them passed, and a run that ended by itself: three
    // passed levels followed by an interruption still return 1.
    const bool allPassed =
        !results_.empty() && passed == static_cast<int>(results_.size()) && finished_ && !gaveUp_;
    engine::Log::info("autoplay: {} of {} levels passed, {:.1f} s of play in {:.1f} s", passed,
                      results_.size(), played, seconds());
    finished_ = true;
    return allPassed ? 0 : 1;
}

} // namespace app::bot
