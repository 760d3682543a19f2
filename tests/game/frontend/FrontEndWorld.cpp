/*
 * Drives the game's front end frame by frame for tests. The constructor builds an engine over a
 * scratch folder, installs the modules and hooks the ad and analytics observers, whose calls land
 * in requests and events. Time moves only when a method steps the engine, and load, tap, padTap
 * and click end with a frame so that a check after them sees the result. Click, button and text
 * find their target through object, by slash-separated path. Static state and observers belong to
 * the whole process, so the destructor clears both and two worlds must not overlap.
 */
#include "tests/game/frontend/FrontEndWorld.h"

#include "app/AppTypes.h"
#include "game/ads/AdsEnums.h"
#include "game/ads/RezidaDuvManager.h"
#include "game/analytics/TarvixAnalyticsManager.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StaticState.h"
#include "engine/input/InputSystem.h"
#include "engine/modules/ModuleInstaller.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include <unistd.h>

namespace frontend_test {

namespace fs = std::filesystem;

FrontEndWorld::FrontEndWorld() {
    engine::StaticState::resetAll();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "-" + info->name() : "frontend";
    // Parameterized test names contain '/', which would split the folder name into nested
    // directories.
    std::replace(name.begin(), name.end(), '/', '-');
    dir_ = fs::temp_directory_path() / ("k9-frontend-" + std::to_string(::getpid()) + "-" + name);
    // A folder left by an earlier process with the same id and test would otherwise feed its saved
    // options into this run.
    fs::remove_all(dir_);
    engine_.emplace(engine::EngineConfig{K9_CONTENT_DIR, dir_, 1, true});
    engine::ModuleOptions modules;
    modules.audio = engine::AudioSystem::Config{.output = engine::AudioSystem::Output::Silent};
    const engine::Modules m = engine::installModules(*engine_, modules);
    input_ = m.input;
    ui_ = m.ui;
    app::registerAppTypes(engine_->types());
    game::RezidaDuvManager::requestObserver = [this](std::string_view op, game::PlaceholderName p) {
        requests.push_back(std::string(op) + ":" + game::toString(p));
    };
    game::TarvixAnalyticsManager::eventObserver = [this](std::string_view event) { events.emplace_back(event); };
}

FrontEndWorld::~FrontEndWorld() {
    game::RezidaDuvManager::requestObserver = nullptr;
    game::TarvixAnalyticsManager::eventObserver = nullptr;
    // The engine goes before the statics and the folder, so its teardown still finds both in
    // place.
    engine_.reset();
    engine::StaticState::resetAll();
    std::error_code ec;
    // The error_code overload does not throw on a failed delete; an exception leaving a destructor
    // would end the process.
    fs::remove_all(dir_, ec);
}

void FrontEndWorld::load(int number) {
    if (auto error = engine_->loadSceneNow(number)) {
        throw std::runtime_error(*error);
    }
    frames(1);
}

void FrontEndWorld::frames(int count, double seconds) {
    for (int i = 0; i < count; ++i) {
        engine_->step(seconds);
    }
}

int FrontEndWorld::scene() const {
    return engine::SceneManager::activeSceneIndex();
}

void FrontEndWorld::tap(engine::KeyCode key) {
    input_->keyEvent(key, true);
    // Press and release fall in separate frames, so code that polls once a frame gets to see the
    // key down.
    frames(1);
    input_->keyEvent(key, false);
    frames(1);
}

void FrontEndWorld::padTap(engine::PadButton button) {
    input_->padConnected(0, "test pad");
    input_->padButtonEvent(0, button, true);
    frames(1);
    input_->padButtonEvent(0, button, false);
    frames(1);
}

void FrontEndWorld::click(const std::string& path) {
    // Positions are brought up to date first, because the click point is computed from the
    // element's screen rectangle.
    ui_->layout();
    const engine::Rect r = object(path).getComponent<engine::RectTransform>()->screenRect();
    const float x = r.x + r.width / 2;
    const float y = r.y + r.height / 2;
    ui_->pointerDown(engine::InputSystem::MousePointer, x, y);
    ui_->pointerUp(engine::InputSystem::MousePointer, x, y);
    frames(1);
}

engine::GameObject& FrontEndWorld::object(const std::string& path) const {
    // Inactive objects too (find() sees only active ones), in the scene or kept across loads.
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
        // "Canvas/Settings" looks for "Settings" under a root named "Canvas". A miss goes on to
        // the next root, so several roots may share a name.
        if (engine::Transform* t = root->transform().find(path.substr(slash + 1))) {
            return t->gameObject();
        }
    }
    throw std::runtime_error("no object " + path);
}

engine::Button& FrontEndWorld::button(const std::string& path) const {
    auto* b = object(path).getComponent<engine::Button>();
    if (!b) {
        throw std::runtime_error(path + " is not a button");
    }
    return *b;
}

std::string FrontEndWorld::text(const std::string& path) const {
    auto* t = object(path).getComponent<engine::Text>();
    // An object without a Text gives a marker string, while a missing object still throws.
    return t ? t->text() : std::string("<no text>");
}

int FrontEndWorld::count(const std::vector<std::string>& list, const std::string& value) const {
    return static_cast<int>(std::count(list.begin(), list.end(), value));
}

} // namespace frontend_test
