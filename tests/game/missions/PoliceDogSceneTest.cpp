// The police-dog scene (data/scenes/03-police-dog.json) as the level controller, the mode controller
// and the hub set each of its first three levels up, and the dog's health failure on its HUD.

#include "app/AppTypes.h"
#include "game/ads/RezidaDuvManager.h"
#include "game/analytics/TarvixAnalyticsManager.h"
#include "game/core/gameController.h"
#include "game/core/gameUIController.h"
#include "game/core/playerPrefz.h"
#include "game/core/timeController.h"
#include "game/missions/RuvakGame.h"
#include "game/missions/aidBoxModule.h"
#include "game/missions/bridgeUtils.h"
#include "game/missions/doghelthbar.h"
#include "game/missions/footsteps_agent.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/modules/ModuleInstaller.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs the real scene on a full engine instead of a world built in code. SetUp makes the engine
// without a scene; a test then calls load() with a level and looks objects up by path. References
// from object() belong to the loaded scene and die with the engine.
class PoliceDogScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::StaticState::resetAll();
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = fs::temp_directory_path() / ("k9-dogscene-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir_);
        engine_.emplace(engine::EngineConfig{K9_CONTENT_DIR, dir_, 1, true});
        engine::ModuleOptions modules;
        modules.modules = {engine::Module::Settings, engine::Module::Device, engine::Module::Preferences,
                           engine::Module::Physics,  engine::Module::Navigation, engine::Module::Animation,
                           engine::Module::Audio,    engine::Module::Input,      engine::Module::Ui,
                           engine::Module::Scenes};
        modules.audio = engine::AudioSystem::Config{.output = engine::AudioSystem::Output::Silent};
        engine::installModules(*engine_, modules);
        app::registerAppTypes(engine_->types());
        // The SDK managers are made in the loading scene; disabled before their start they fetch nothing.
        engine::GameObject& sdk = engine::GameObject::create("SDK");
        // The component is disabled in the same statement that adds it, so no frame can run in
        // between and start it.
        sdk.addComponent<game::RezidaDuvManager>().setEnabled(false);
        sdk.addComponent<game::TarvixAnalyticsManager>().setEnabled(false);
    }
    void TearDown() override {
        // The engine goes before the static state and the files it was using. The body can be run
        // again after another SetUp(), which the test over all levels relies on.
        engine_.reset();
        engine::StaticState::resetAll();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Loads the scene as the given level of slot 1, counted from 1. The level is stored first
    // because the scene's controllers set themselves up from it. The frames afterwards let that
    // set-up finish before anything is checked.
    void load(int level) {
        game::playerPrefz::setCurrentLevel(1, level);
        if (auto error = engine_->loadSceneNow(3)) {
            // FAIL() returns from load() only, so the calling test is marked as failed but carries
            // on with its next statement.
            FAIL() << *error;
        }
        frames(3);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->step(1.0 / 30);
        }
    }
    // Finds an object by a path such as "Dog/Arrow": the part before the first slash must name a
    // root object, and the rest is searched below that root. Without a slash the root itself is
    // the result. If several roots fit, the last one found wins.
    engine::GameObject& object(const std::string& path) {
        engine::GameObject* go = nullptr;
        for (engine::GameObject* root : engine_->liveObjects()) {
            const auto slash = path.find('/');
            if (root->transform().parent() || root->name() != path.substr(0, slash)) {
                continue;
            }
            if (slash == std::string::npos) {
                go = root;
            } else if (engine::Transform* t = root->transform().find(path.substr(slash + 1))) {
                go = &t->gameObject();
            }
        }
        if (!go) {
            // Throwing makes a misspelt or removed path fail the test by name, instead of letting
            // a check on a hidden object pass by accident.
            throw std::runtime_error("scene 3 has no object " + path);
        }
        return *go;
    }
    // Takes the parents into account: an active object under an inactive one counts as not shown.
    bool shown(const std::string& path) { return object(path).activeInHierarchy(); }

    fs::path dir_;
    std::optional<engine::Engine> engine_;
};

TEST_F(PoliceDogScene, LevelOneIsATimedBombAtItsSpotWithTheDistanceBar) {
    load(1);
    ASSERT_TRUE(game::bridgeUtils::instance);
    EXPECT_TRUE(shown("Levels/Level1"));
    EXPECT_FALSE(shown("Levels/Level2"));
    EXPECT_TRUE(shown("Missions/Bomb"));
    EXPECT_EQ(object("Missions/Bomb").transform().position(), object("Levels/Level1/BombSpot").transform().position());
    EXPECT_TRUE(shown("Canvas/HUD/TimeBar"));
    EXPECT_TRUE(shown("Canvas/HUD/DistanceBar"));
    EXPECT_FALSE(shown("Canvas/HUD/BombBar")) << "the defusal bar shows only at the bomb";
    EXPECT_FALSE(shown("Dog/Arrow"));
    EXPECT_FALSE(shown("Canvas/HUD/PickUp"));
    EXPECT_NEAR(game::timeController::time, 60, 0.01f);
    EXPECT_EQ(game::timeController::timeI, 60) << "the countdown shows its seconds before it runs";
    // Two seconds pass without OK_gameplayStart(), so a countdown that started by itself would now
    // read about 58.
    frames(60);
    EXPECT_NEAR(game::timeController::time, 60, 0.01f) << "it waits for the objective's confirmation";
    // Every level's hub index is unassigned; the first aid module is off in a bomb level.
    EXPECT_EQ(game::bridgeUtils::instance->indexes.size(), 10u);
    EXPECT_FALSE(game::bridgeUtils::instance->aidboxScr->enabled());
}

TEST_F(PoliceDogScene, LevelTwoIsUntimedWithoutTheBomb) {
    load(2);
    EXPECT_TRUE(shown("Levels/Level2"));
    EXPECT_FALSE(shown("Missions/Bomb"));
    EXPECT_FALSE(shown("Canvas/HUD/TimeBar"));
    EXPECT_FALSE(game::timeController::instance->running());
    EXPECT_TRUE(shown("Canvas/HUD/DistanceBar"));
    const auto& nav = *game::bridgeUtils::instance->distanceScr;
    // The destination is compared by address: the bar must follow the radio's own transform, not
    // merely point to the same place.
    EXPECT_EQ(nav.destination.get(), &object("Levels/Level2/Radio").transform());
    EXPECT_TRUE(nav.levelCompOnDistance);
    EXPECT_FLOAT_EQ(nav.distComp, 3);
}

// The mission takes its kit from the level's own objects. The arrow leads to that kit first, while
// the injured person is already set as the place to go next.
TEST_F(PoliceDogScene, LevelThreeBringsItsOwnKitAndPointsTheArrowAtIt) {
    load(3);
    const game::aidBoxModule& aid = *game::bridgeUtils::instance->aidboxScr;
    EXPECT_EQ(aid.orignal.get(), &object("Levels/Level3/AidKit"));
    EXPECT_EQ(aid.inMouthObject.get(), &object("Dog/MouthKit"));
    EXPECT_TRUE(aid.enabled());
    EXPECT_TRUE(shown("Levels/Level3/AidKit"));
    EXPECT_FALSE(shown("Missions/SceneAidKit")) << "the scene's own kit stays away";
    EXPECT_FALSE(shown("Dog/MouthKit"));
    EXPECT_TRUE(shown("Dog/Arrow"));
    EXPECT_EQ(game::bridgeUtils::instance->directionScr->target.get(), &object("Levels/Level3/AidKit").transform());
    EXPECT_EQ(aid.nextLocation.get(), &object("Levels/Level3/Injured").transform());
    EXPECT_TRUE(shown("Canvas/HUD/TimeBar"));
}

TEST_F(PoliceDogScene, TheTenthHitFailsForHealthWithTheDeadMessage) {
    load(1);
    ASSERT_TRUE(game::doghelthbar::instance);
    EXPECT_TRUE(shown("Canvas/HUD/Health"));
    // Each hit takes a tenth, so nine leave the dog alive with the blood overlay showing, and the
    // tenth ends the game.
    for (int i = 0; i < 9; ++i) {
        game::doghelthbar::instance->Hitamount(0.1f);
    }
    EXPECT_TRUE(shown("Canvas/HUD/Blood"));
    EXPECT_FALSE(game::gameController::GamePlayOver);
    game::doghelthbar::instance->Hitamount(0.1f);
    // The game-over flag is set within the call itself; the fail panel is checked only after
    // another frame.
    EXPECT_TRUE(game::gameController::GamePlayOver);
    frames(1);
    EXPECT_TRUE(shown("Canvas/Panels/2 Fail"));
    EXPECT_EQ(object("Canvas/Panels/2 Fail/Frame/TextFailedMessage").getComponent<engine::Text>()->text(),
              "Player is dead !");
    // After the failure the game is slowed to a thousandth of normal speed rather than stopped at
    // 0.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.001f);
}

TEST_F(PoliceDogScene, EscapeOrPadStartPausesButThePadsRunButtonDoesNot) {
    load(1);
    // Confirms the objective, so that the pad and key events below arrive during play.
    game::gameUIController::instance->OK_gameplayStart();
    frames(2);
    engine::InputSystem& input = engine::Input::system();
    input.padConnected(0);
    // Pad B means two things: during play it must leave the pause panel closed, and with the panel
    // open it resumes. That is why it is tried both before and after Start.
    input.padButtonEvent(0, engine::PadButton::B, true);
    frames(3);
    EXPECT_FALSE(shown("Canvas/Panels/0 Pause")) << "pad B runs";
    input.padButtonEvent(0, engine::PadButton::B, false);
    // Each press is held for two frames and then released with a frame to follow, so the input
    // service sees a complete press before the panel is checked.
    input.padButtonEvent(0, engine::PadButton::Start, true);
    frames(2);
    input.padButtonEvent(0, engine::PadButton::Start, false);
    frames(1);
    EXPECT_TRUE(shown("Canvas/Panels/0 Pause"));
    // Pad B in the pause panel resumes.
    input.padButtonEvent(0, engine::PadButton::B, true);
    frames(2);
    input.padButtonEvent(0, engine::PadButton::B, false);
    frames(1);
    EXPECT_FALSE(shown("Canvas/Panels/0 Pause"));
    input.keyEvent(engine::KeyCode::Escape, true);
    frames(2);
    input.keyEvent(engine::KeyCode::Escape, false);
    frames(1);
    EXPECT_TRUE(shown("Canvas/Panels/0 Pause")) << "and Escape pauses";
}

} // namespace

namespace {

TEST_F(PoliceDogScene, StepOnTheScentPatchAndPawPrintsLeadToTheHiddenRadio) {
    load(2);
    game::gameUIController::instance->OK_gameplayStart();
    frames(3);
    engine::GameObject& dog = object("Dog");
    const engine::Vector3 patch = object("Levels/Level2/ScentStart").transform().position();
    // The dog is placed straight on the patch, a little above the ground, instead of being walked
    // there.
    dog.transform().setPosition(patch + engine::Vector3(0, 0.1f, 0));
    frames(60); // 2 s
    game::footsteps_agent* trail = game::footsteps_agent::instance.get();
    ASSERT_NE(trail, nullptr);
    // At one print every quarter second, two seconds allow about eight; asking for five leaves
    // time for the patch to be noticed and the trail to begin.
    EXPECT_GE(trail->visibleFootprints(), 5);
    const engine::Vector3 radio = object("Levels/Level2/Radio").transform().position();
    const engine::Transform& bin = *trail->binFoots;
    // The comparison needs two different prints, since with one child the first and the last would
    // be the same.
    ASSERT_GE(bin.childCount(), 2);
    const engine::Vector3 first = bin.child(0)->position();
    const engine::Vector3 last = bin.child(bin.childCount() - 1)->position();
    // The newest print must be more than 4 units nearer to the radio than the oldest, so prints
    // that merely wander about do not pass.
    EXPECT_LT(engine::Vector3::distance(last, radio), engine::Vector3::distance(first, radio) - 4)
        << "the prints lead toward the radio";
}

TEST_F(PoliceDogScene, EveryLevelHasItsCrowdItsObjectiveAndSensibleLimits) {
    int lastCrowd = 0;
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(level);
        load(level);
        const auto* gc = game::gameController::instance.get();
        ASSERT_NE(gc, nullptr);
        // Levels count from 1 and the table from 0, so level 10 is row 9.
        const auto& row = gc->LD[0].lData[static_cast<std::size_t>(level - 1)];
        EXPECT_GT(row.description.size(), 60u) << "an objective written for players";
        // A time of 0 marks a level without a countdown; any other limit must lie between 45 and
        // 180 seconds.
        EXPECT_TRUE(row.time == 0 || (row.time >= 45 && row.time <= 180)) << row.time;
        int walking = 0;
        for (engine::Transform* c : object("Crowd").transform().children()) {
            // Looks at each walker's own flag, so the count does not depend on whether the crowd's
            // parent is active.
            walking += c->gameObject().activeSelf() ? 1 : 0;
        }
        // The count starts at 0 and must grow strictly, so level 1 needs at least one walker and
        // two levels with equal crowds fail.
        EXPECT_GT(walking, lastCrowd) << "busier level by level";
        lastCrowd = walking;
        // Rebuilds the engine by hand so that no level inherits state from the one before. This
        // ends the life of `gc`, `row` and the scene's objects. After level 10 a fresh engine
        // remains, which the framework's own TearDown() removes.
        TearDown();
        SetUp();
    }
    EXPECT_EQ(lastCrowd, 150);
}

} // namespace
