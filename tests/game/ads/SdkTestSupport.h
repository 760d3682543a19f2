#pragma once
// A headless engine with what the SDK needs (settings, text resources, configuration servers, the
// stand-in ad and analytics SDKs), in a scratch content folder whose built-in documents each test
// chooses, and a capture of the log.
#include "app/AppTypes.h"
#include "game/ads/AdMediationServerController.h"
#include "game/ads/RezidaDuvManager.h"
#include "game/ads/TarvixAllPluginsDonotDestroy.h"
#include "game/analytics/TarvixAnalyticsManager.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Settings.h"
#include "engine/modules/ModuleInstaller.h"
#include "engine/platform/ConfigServers.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/sdk/SdkRuntime.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace sdktest {

namespace fs = std::filesystem;

// A file that cannot be opened yields an empty string, not an error, so a missing resource shows
// up only later, where its text is used.
inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string shippedResource(const std::string& name) {
    return readFile(fs::path(K9_CONTENT_DIR) / "resources" / (name + ".json"));
}

struct SdkSetup {
    // Built-in documents; nullopt leaves the resource out. Empty: the shipped one.
    std::optional<std::string> adsData = std::string();
    // Three cases: no value writes no file, an empty string writes the shipped document, and other
    // text is written as it stands.
    std::optional<std::string> analyticsData = std::string();
    std::string identifier = "com.k9patrol.game";
    std::string version = "1.2.3";
    bool preferences = false;
};

class SdkFixture : public ::testing::Test {
public:
    inline static const std::string Package = "com.k9patrol.game";

    void SetUp() override { engine::StaticState::resetAll(); }
    // The engine goes first, while its log sink and static state still exist. The folder goes
    // last, when nothing uses it, and the error code keeps a failed removal from throwing.
    void TearDown() override {
        engine_.reset();
        log_.reset();
        engine::StaticState::resetAll();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void boot(SdkSetup setup = {}) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // The name becomes part of a folder name, so everything but letters and digits turns into
        // an underscore, including the hyphen just added.
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        dir_ = fs::temp_directory_path() / ("k9sdk-" + name + "-" + std::to_string(::getpid()));
        // Removes what an aborted run with the same name and process id may have left behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "content" / "resources");
        fs::create_directories(dir_ / "user");
        {
            // The block closes the stream, so the file is complete before the engine reads it.
            // Identifier and version are inserted without escaping and must not contain quotes or
            // backslashes.
            std::ofstream s(dir_ / "content" / "settings.json");
            s << R"({"application": {"identifier": ")" << setup.identifier << R"(", "version": ")"
              << setup.version << R"("}})";
        }
        writeResource("AdsData", setup.adsData);
        writeResource("AnalyticsData", setup.analyticsData);

        // Created before the engine, so that lines written during start-up are captured as well.
        log_ = std::make_unique<engine::CaptureSink>();
        engine::EngineConfig config;
        config.contentDir = dir_ / "content";
        config.userDataDir = dir_ / "user";
        config.headless = true;
        engine_.emplace(config);
        app::registerAppTypes(engine_->types());
        // The settings file itself is written above, so it is always valid.
        engine::ModuleOptions modules;
        modules.modules = {engine::Module::Settings, engine::Module::Scenes, engine::Module::Http,
                           engine::Module::ConfigServers, engine::Module::Sdk, engine::Module::Audio};
        // Left out unless asked for, so most tests run without stored preferences.
        if (setup.preferences) {
            modules.modules = modules.modules.with(engine::Module::Preferences);
        }
        modules.audio = engine::AudioSystem::Config{.output = engine::AudioSystem::Output::Silent};
        engine::installModules(*engine_, modules);
    }

    engine::Engine& engine() { return *engine_; }
    engine::SdkRuntime& sdk() { return *engine::SdkRuntime::current(); }
    engine::CaptureSink& log() { return *log_; }
    const fs::path& dir() const { return dir_; }

    void frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) {
            engine_->step(dt);
        }
    }
    // Real time passes in frames of `dt`.
    void seconds(double s, double dt = 0.05) {
        // Adding 0.5 rounds to the nearest whole frame and absorbs division errors: 0.9 s at 0.05
        // gives 18 frames. A time below half a frame runs none.
        const int n = static_cast<int>(s / dt + 0.5);
        frames(n, dt);
    }

    game::TarvixAllPluginsDonotDestroy& addRoot(game::DomainName domain) {
        engine::GameObject& go = engine::GameObject::create("SdkRoot");
        auto& root = go.addComponent<game::TarvixAllPluginsDonotDestroy>();
        root._domianNameURL = domain;
        return root;
    }

    // A manager that has started (without a root object, so without a fetch).
    game::RezidaDuvManager& addAds() {
        // The one frame lets the new component start before the caller uses it.
        engine::GameObject& go = engine::GameObject::create("AdsManager");
        auto& m = go.addComponent<game::RezidaDuvManager>();
        frames(1);
        return m;
    }

    // A started manager with `document` applied, its networks loaded.
    game::RezidaDuvManager& configuredAds(const std::string& document, double settle = 1.0) {
        // Applies the document directly, without a server. The default settle time of 1 s is 20
        // frames; a shorter one lets a test act while networks are still loading.
        game::RezidaDuvManager& m = addAds();
        game::AdMediationServerController::Instance().populateRezidaDuvParamsFromFile(document, m);
        seconds(settle);
        return m;
    }

    game::TarvixAnalyticsManager& addAnalytics() {
        engine::GameObject& go = engine::GameObject::create("AnalyticsManager");
        // Unlike addAds this runs no frame, so the caller decides when the manager starts.
        return go.addComponent<game::TarvixAnalyticsManager>();
    }

    // Log lines of the SDK gate, without its prefix and the source's type name.
    bool logged(std::string_view text) const { return log_->contains(text); }
    // Counts records, not occurrences: a line that contains the text twice counts once. A shorter
    // text also matches longer lines that contain it.
    int count(std::string_view text) const {
        int n = 0;
        for (const engine::LogRecord& r : log_->records()) {
            if (r.message.find(text) != std::string::npos) {
                ++n;
            }
        }
        return n;
    }

private:
    void writeResource(const std::string& name, const std::optional<std::string>& text) {
        if (!text) {
            return;
        }
        std::ofstream s(dir_ / "content" / "resources" / (name + ".json"), std::ios::binary);
        s << (text->empty() ? shippedResource(name) : *text);
    }

    fs::path dir_;
    std::unique_ptr<engine::CaptureSink> log_;
    // Declared after the log, so that even without TearDown the engine is destroyed first.
    std::optional<engine::Engine> engine_;
};

} // namespace sdktest
