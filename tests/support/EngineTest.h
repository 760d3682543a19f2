#pragma once
// The fixture most engine tests start from: one engine per test with a Recorder registered (see
// Recorder.h), frames stepped with markers in the recorder's log, and lifecycle checks at the end.

#include "tests/support/Recorder.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace enginetest {

// One engine per test, with the Recorder registered and every log record captured. The engine is
// shut down in TearDown, after which no Recorder may have seen a broken lifecycle.
class EngineTest : public ::testing::Test {
public:
    EngineTest() {
        Recorder::reset();
        engine_.emplace();
        engine().types().add<Recorder>("Recorder");
    }

    void TearDown() override {
        shutdown();
        for (const std::string& v : Recorder::violations()) {
            ADD_FAILURE() << "lifecycle violation: " << v;
        }
    }

    engine::Engine& engine() { return *engine_; }
    engine::Clock& clock() { return engine_->clock(); }

    // One frame of `seconds` real time, with "#<frame>" in the log before it.
    void frame(double seconds = 0.02) {
        Recorder::note("#" + std::to_string(clock().frameCount() + 1));
        engine_->step(seconds);
    }
    // Frames without log markers.
    void run(int count, double seconds) {
        for (int i = 0; i < count; ++i) {
            engine_->step(seconds);
        }
    }
    // Runs the shutdown (quit notifications, then every object's teardown).
    void shutdown() {
        if (engine_) {
            engine_.reset();
        }
    }

    // A label only shows from awake on when the object is not active yet (scene data, inactive objects).
    static Recorder& addRecorder(engine::GameObject& go, std::string label = {}) {
        auto& r = go.addComponent<Recorder>();
        r.label = std::move(label);
        return r;
    }
    // A root object in `scene` (or the active scene) holding one Recorder.
    Recorder& recorder(const std::string& name) { return addRecorder(engine::GameObject::create(name)); }
    static Recorder& recorder(engine::Scene& scene, const std::string& name) {
        return addRecorder(scene.createObject(name));
    }

    void setScene(int index, TestScenes::Build build) {
        if (!scenes_) {
            auto source = std::make_unique<TestScenes>();
            scenes_ = source.get();
            engine().setSceneSource(std::move(source));
        }
        scenes_->builders[index] = std::move(build);
    }

    engine::CaptureSink log;

private:
    std::optional<engine::Engine> engine_;
    TestScenes* scenes_ = nullptr;
};

} // namespace enginetest
