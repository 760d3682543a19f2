#pragma once
// A headless engine for the economy's components: the real content folder and built-in ad document, a
// scratch player folder that survives restart(), the stand-in ad networks, UI and physics, and a record
// of analytics events.

#include "app/AppTypes.h"
#include "game/ads/AdMediationServerController.h"
#include "game/ads/RezidaDuvManager.h"
#include "game/analytics/TarvixAnalyticsManager.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Settings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/RenderTypes.h"
#include "engine/sdk/SdkRuntime.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace economy_test {

namespace fs = std::filesystem;

class EconomyWorld : public ::testing::Test {
public:
    static constexpr double Frame = 1.0 / 60.0;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        dir_ = fs::temp_directory_path() / ("k9eco-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir_);
        boot();
    }
    void TearDown() override {
        shutDown();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Quits and starts again on the same player folder, as a player restarting the game.
    void restart() {
        shutDown();
        boot();
    }

    // Quits, forgets everything the player had, and starts as on a fresh install.
    void freshPlayer() {
        shutDown();
        std::error_code ec;
        fs::remove_all(dir_, ec);
        boot();
    }

    engine::Engine& engine() { return *engine_; }
    engine::SdkRuntime& sdk() { return *engine::SdkRuntime::current(); }
    const fs::path& dir() const { return dir_; }

    void frames(int n, double dt = Frame) {
        for (int i = 0; i < n; ++i) {
            engine_->step(dt);
        }
    }
    void seconds(double s, double dt = Frame) { frames(static_cast<int>(s / dt + 0.5), dt); }

    // An ads manager with the shipped configuration applied and its videos loaded.
    game::RezidaDuvManager& ads() {
        if (!ads_) {
            engine::GameObject& go = engine::GameObject::create("AdsManager");
            auto& m = go.addComponent<game::RezidaDuvManager>();
            frames(1);
            game::AdMediationServerController::Instance().populateRezidaDuvParamsFromFile(shipped("AdsData"), m);
            seconds(1);
            ads_ = &m;
        }
        return *ads_;
    }
    // A rewarded video shown by now runs to its end (the stand-in's ad lasts 2 s).
    void watch() { seconds(3); }

    int eventCount(const std::string& name) const {
        return static_cast<int>(std::count(events.begin(), events.end(), name));
    }

    std::vector<std::string> events;
    std::optional<engine::CaptureSink> log;

private:
    static std::string shipped(const std::string& name) {
        std::ifstream in(fs::path(K9_CONTENT_DIR) / "resources" / (name + ".json"), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    void boot() {
        engine::StaticState::resetAll();
        events.clear();
        log.emplace();
        const fs::path content = K9_CONTENT_DIR;
        engine::EngineConfig config;
        config.contentDir = content;
        config.userDataDir = dir_;
        config.headless = true;
        engine_.emplace(config);
        app::registerAppTypes(engine_->types());
        engine::registerRenderAssets(engine_->assets(), content);
        engine::Settings::install(*engine_, content);
        engine::SceneLoader::install(*engine_, content);
        engine::SdkRuntime::install(*engine_);
        engine::PreferenceStore::install(*engine_);
        engine::AudioSystem::Config audio;
        audio.output = engine::AudioSystem::Output::Silent;
        engine::AudioSystem::install(*engine_, audio);
        engine::UiSystem::install(*engine_);
        engine::PhysicsWorld::install(*engine_);
        game::TarvixAnalyticsManager::eventObserver = [this](std::string_view name) { events.emplace_back(name); };
        ads_ = nullptr;
        // Registered when created; disabled before its start, it fetches nothing.
        engine::GameObject::create("Analytics").addComponent<game::TarvixAnalyticsManager>().setEnabled(false);
    }

    void shutDown() {
        game::TarvixAnalyticsManager::eventObserver = nullptr;
        engine_.reset();
        log.reset();
        engine::StaticState::resetAll();
    }

    fs::path dir_;
    std::optional<engine::Engine> engine_;
    game::RezidaDuvManager* ads_ = nullptr;
};

} // namespace economy_test
