/*
 * Gives each test its own headless engine, with a scratch data folder and records of ad requests
 * and analytics events. The constructor clears static state, starts the engine and hooks the two
 * observers that fill those records; the destructor undoes this in an order that matters. A test
 * then stores a level and loads the scene through load, after which time moves only when frames
 * steps the engine; runReal and reload go through it too. The lookups read the live scene by path,
 * so they need a loaded scene.
 */
#include "tests/game/core/SpineScene.h"

#include "app/AppTypes.h"
#include "game/ads/AdsEnums.h"
#include "game/ads/RezidaDuvManager.h"
#include "game/analytics/TarvixAnalyticsManager.h"
#include "game/core/playerPrefz.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/InputSystem.h"
#include "engine/modules/ModuleInstaller.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include <unistd.h>

namespace spine_test {

namespace fs = std::filesystem;

namespace {
const fs::path contentDir = K9_CONTENT_DIR;
}

SpineScene::SpineScene() {
    // Singletons and static fields outlive a test within one process, so they are reset before the
    // new engine can read them.
    engine::StaticState::resetAll();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // There is no current test when a scene is built outside one; the folder then gets a fixed
    // name.
    std::string name = info ? std::string(info->test_suite_name()) + "-" + info->name() : "spine";
    // Names of parameterized tests contain slashes, which would turn the folder name into a nested
    // path.
    std::replace(name.begin(), name.end(), '/', '-');
    // The process id keeps test processes running side by side out of each other's folders. What
    // an earlier run left under the same name is removed before the engine starts.
    dir_ = fs::temp_directory_path() / ("k9-spine-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir_);
    engine_.emplace(engine::EngineConfig{contentDir, dir_, 1, true});
    engine::ModuleOptions modules;
    modules.modules = {engine::Module::Device, engine::Module::Preferences, engine::Module::Audio,
                       engine::Module::Input, engine::Module::Ui, engine::Module::Scenes};
    modules.audio = engine::AudioSystem::Config{.output = engine::AudioSystem::Output::Silent};
    engine::installModules(*engine_, modules);
    app::registerAppTypes(engine_->types());

    // Both observers capture this and are static, so they must be cleared before the scene is
    // gone.
    game::RezidaDuvManager::requestObserver = [this](std::string_view op, game::PlaceholderName p) {
        requests.push_back(std::string(op) + ":" + game::toString(p));
    };
    game::TarvixAnalyticsManager::eventObserver = [this](std::string_view name) {
        events.emplace_back(name);
    };

    // The SDK managers register when created and keep their objects across scene loads; disabled
    // before their start, they fetch nothing.
    engine::GameObject& sdk = engine::GameObject::create("SDK");
    sdk.addComponent<game::RezidaDuvManager>().setEnabled(false);
    sdk.addComponent<game::TarvixAnalyticsManager>().setEnabled(false);
}

SpineScene::~SpineScene() {
    game::RezidaDuvManager::requestObserver = nullptr;
    game::TarvixAnalyticsManager::eventObserver = nullptr;
    // The engine goes before the final reset and before its data folder is deleted, so nothing of
    // it is still using either.
    engine_.reset();
    engine::StaticState::resetAll();
    std::error_code ec;
    // The error code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the whole test run.
    fs::remove_all(dir_, ec);
}

void SpineScene::load(int level) {
    // The level has to be in the store before the scene loads, because the level starts from the
    // stored number.
    game::playerPrefz::setCurrentLevel(1, level);
    if (auto error = engine_->loadSceneNow(SceneNumber)) {
        // FAIL returns from this function only; the calling test carries on.
        FAIL() << *error;
    }
    frames(1);
}

void SpineScene::reload() {
    // This only requests the switch, which happens while the frames run, unlike loadSceneNow in
    // load.
    engine::SceneManager::loadScene(SceneNumber);
    frames(2);
}

void SpineScene::frames(int count, double seconds) {
    for (int i = 0; i < count; ++i) {
        engine_->step(seconds);
    }
}

void SpineScene::runReal(double realSeconds, double frameSeconds) {
    // Adding 0.5 rounds to the nearest frame count: 7 s that came out as 419.999 frames would
    // otherwise be cut to 419.
    frames(static_cast<int>(realSeconds / frameSeconds + 0.5), frameSeconds);
}

game::gameController& SpineScene::controller() const {
    EXPECT_TRUE(game::gameController::instance);
    return *game::gameController::instance;
}

game::gameUIController& SpineScene::hud() const {
    EXPECT_TRUE(game::gameUIController::instance);
    return *game::gameUIController::instance;
}

game::RezidaDuvManager& SpineScene::ads() const {
    return *game::RezidaDuvManager::Instance();
}

engine::GameObject& SpineScene::object(const std::string& path) const {
    // Only roots are matched against the first path part, and the rest is resolved below them:
    // Canvas/HUD/TimerUI looks for HUD/TimerUI under Canvas. If a root of that name lacks the
    // rest, the search goes on to the next one.
    for (engine::GameObject* root : engine_->liveObjects()) {
        if (root->transform().parent()) {
            continue;
        }
        const auto slash = path.find('/');
        if (root->name() != path.substr(0, slash)) {
            continue;
        }
        if (slash == std::string::npos) {
            return *root;
        }
        if (engine::Transform* t = root->transform().find(path.substr(slash + 1))) {
            return t->gameObject();
        }
    }
    // A wrong path ends the test with its name in the message, since a reference cannot stand for
    // "not found".
    throw std::runtime_error("the test scene has no object " + path);
}

int SpineScene::activePanel() const {
    engine::Transform& panels = object("Canvas/Panels").transform();
    int active = -1;
    // The loop runs on after a match so that a second active panel is reported; the last one found
    // is returned.
    for (int i = 0; i < panels.childCount(); ++i) {
        if (panels.child(i)->gameObject().activeSelf()) {
            EXPECT_EQ(active, -1) << "two panels are active";
            active = i;
        }
    }
    return active;
}

std::string SpineScene::text(const std::string& path) const {
    auto* t = object(path).getComponent<engine::Text>();
    // A missing component yields a marker that shows up readably in a failed comparison.
    return t ? t->text() : "<no text>";
}

int SpineScene::count(const std::vector<std::string>& list, const std::string& value) const {
    return static_cast<int>(std::count(list.begin(), list.end(), value));
}

} // namespace spine_test
