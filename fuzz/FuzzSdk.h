#pragma once
// One headless engine per fuzzing process, with the stand-in SDKs and a quiet log, holding an ads
// manager and an analytics manager that every input is applied to.
#include "game/ads/AdsTypes.h"
#include "game/ads/RezidaDuvManager.h"
#include "game/analytics/AnalyticsTypes.h"
#include "game/analytics/TarvixAnalyticsManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/sdk/SdkRuntime.h"

#include <filesystem>
#include <memory>

namespace fuzzsdk {

class NullSink final : public engine::LogSink {
public:
    void write(const engine::LogRecord&) override {}
};

struct World {
    NullSink sink;
    std::unique_ptr<engine::Engine> engine;
    game::RezidaDuvManager* ads = nullptr;
    game::TarvixAnalyticsManager* analytics = nullptr;

    World() {
        engine::Log::addSink(&sink);
        engine::Log::muteStderr(true);
        engine::Log::setMinimumLevel(engine::LogLevel::Error);
        engine::EngineConfig config;
        config.contentDir = std::filesystem::temp_directory_path() / "k9fuzz-content-none";
        config.headless = true;
        engine = std::make_unique<engine::Engine>(config);
        game::registerAdsTypes(engine->types());
        game::registerAnalyticsTypes(engine->types());
        engine::SdkRuntime::Config sdk;
        sdk.ads.loadLatencySeconds = 0;
        sdk.video.loadLatencySeconds = 0;
        auto& runtime = engine->setService(std::make_unique<engine::SdkRuntime>(sdk));
        engine->addSystem(engine::SystemPhase::Update, "sdk", [&runtime] { runtime.pump(); });
        ads = &engine::GameObject::create("Ads").addComponent<game::RezidaDuvManager>();
        analytics = &engine::GameObject::create("Analytics").addComponent<game::TarvixAnalyticsManager>();
        engine->step(0.02); // start steps: no domain, so no fetch
    }
    ~World() {
        engine.reset();
        engine::Log::removeSink(&sink);
        engine::Log::muteStderr(false);
    }
};

// The stand-ins keep every analytics record and ad object in memory, so the world is rebuilt from
// time to time to keep long runs flat.
// Never destroyed at exit: the log it is attached to may be gone by then.
inline World& world() {
    static auto* w = new std::unique_ptr<World>();
    static int uses = 0;
    if (!*w || ++uses % 5000 == 0) {
        w->reset();
        engine::StaticState::resetAll();
        *w = std::make_unique<World>();
    }
    return **w;
}

} // namespace fuzzsdk
