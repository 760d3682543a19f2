// Cost of one engine fixed step of a busy physics scene (200 dynamic boxes falling onto a floor, 50
// triggers, one walking character mover), against stepping the very same Bullet world directly.

#include "bench/BenchTiming.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace bench {
namespace {

constexpr int BodyCount = 200;
constexpr int TriggerCount = 50;
// Steps between resets: the boxes land and pile up, but do not all fall asleep.
constexpr int StepsPerDrop = 100;
constexpr float Step = 0.02f;

class Walker final : public engine::Component {
public:
    engine::CharacterController* mover = nullptr;
    float direction = 1;

protected:
    void fixedUpdate() override {
        if (mover->transform().position().x > 8 || mover->transform().position().x < -8) {
            direction = -direction;
        }
        mover->move({direction * 0.05f, -0.01f, 0});
    }
};

struct PhysicsScene {
    engine::Engine engine;
    engine::PhysicsWorld& world = engine::PhysicsWorld::install(engine);
    std::vector<engine::Rigidbody*> bodies;
    int stepsSinceDrop = 0;

    PhysicsScene() {
        engine.types().add<engine::BoxCollider>("BoxCollider");
        engine.types().add<engine::Rigidbody>("Rigidbody");
        engine.types().add<engine::CharacterController>("CharacterController");
        engine.types().add<Walker>("Walker");
        auto& ground = engine::GameObject::create("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<engine::BoxCollider>().setSize({60, 1, 60});
        for (int i = 0; i < BodyCount; ++i) {
            auto& go = engine::GameObject::create("Box");
            go.addComponent<engine::BoxCollider>();
            bodies.push_back(&go.addComponent<engine::Rigidbody>());
        }
        for (int i = 0; i < TriggerCount; ++i) {
            auto& go = engine::GameObject::create("Trigger");
            go.transform().setPosition(
                {static_cast<float>(i % 10) * 3 - 15, 1, static_cast<float>(i / 10) * 3 - 7});
            auto& c = go.addComponent<engine::BoxCollider>();
            c.setSize({2, 2, 2});
            c.setIsTrigger(true);
        }
        auto& player = engine::GameObject::create("Player");
        player.transform().setPosition({0, 1.01f, 12});
        player.addComponent<Walker>().mover = &player.addComponent<engine::CharacterController>();
        drop();
        engine.step(Step);
    }

    // Boxes back to their starting grid at rest, as game code would place them.
    void drop() {
        for (int i = 0; i < BodyCount; ++i) {
            engine::Transform& t = bodies[static_cast<std::size_t>(i)]->transform();
            t.setPosition({static_cast<float>(i % 10) * 1.5f - 7, 1 + static_cast<float>(i / 10) * 1.2f,
                           static_cast<float>((i / 10) % 4) * 1.5f - 3});
            t.setRotation(engine::Quaternion::identity());
            bodies[static_cast<std::size_t>(i)]->setVelocity({});
            bodies[static_cast<std::size_t>(i)]->setAngularVelocity({});
        }
        world.syncTransforms();
        stepsSinceDrop = 0;
    }

    void dropWhenDue(benchmark::State& state) {
        if (++stepsSinceDrop < StepsPerDrop) {
            return;
        }
        state.PauseTiming();
        drop();
        state.ResumeTiming();
    }
};

// Drops are excluded from both figures; the raw loop then runs the same number of steps on the same
// world with the same drop schedule.
void BM_PhysicsStep(benchmark::State& state) {
    PhysicsScene scene;
    double engineSeconds = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        scene.engine.step(Step);
        engineSeconds += bench::secondsSince(started);
        scene.dropWhenDue(state);
    }
    scene.drop();
    btDiscreteDynamicsWorld& raw = scene.world.bulletWorld();
    double rawSeconds = 0;
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        const auto started = std::chrono::steady_clock::now();
        raw.stepSimulation(Step, 0, Step);
        rawSeconds += bench::secondsSince(started);
        if (++scene.stepsSinceDrop >= StepsPerDrop) {
            // The raw world has no transforms to read back: re-place through the engine, untimed.
            scene.drop();
        }
    }
    state.counters["vs_raw"] = engineSeconds / rawSeconds;
    state.SetItemsProcessed(state.iterations() * BodyCount);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepRaw(benchmark::State& state) {
    PhysicsScene scene;
    btDiscreteDynamicsWorld& raw = scene.world.bulletWorld();
    for (auto _ : state) {
        raw.stepSimulation(Step, 0, Step);
        if (++scene.stepsSinceDrop >= StepsPerDrop) {
            state.PauseTiming();
            scene.drop();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * BodyCount);
}
BENCHMARK(BM_PhysicsStepRaw)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace bench
