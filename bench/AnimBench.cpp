// Per-frame cost of the animation module: BM_Animator evaluates 200 dog characters (8 parts each,
// blending between walk and run), BM_Particles simulates 5,000 live particles. One iteration is
// one frame of the module.

#include "engine/anim/AnimSystem.h"
#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace engine;

// Only the speed changes and the direct evaluate calls are timed. The characters are built before
// the loop, and the loop never steps the engine, so no other module adds to the figure.
void BM_Animator(benchmark::State& state) {
    Engine engine;
    registerAnimTypes(engine.types());
    AnimSystem& system = AnimSystem::install(engine, K9_CONTENT_DIR);
    auto controller = engine.assets().get<AnimatorController>("Dog");
    // Without the controller there is nothing to blend, so the benchmark reports an error and
    // returns before its timing loop.
    if (!controller) {
        state.SkipWithError("data/anim/Dog.json is missing");
        return;
    }
    std::vector<Animator*> animators;
    for (int i = 0; i < 200; ++i) {
        GameObject& dog = GameObject::create("Dog" + std::to_string(i));
        GameObject& body = GameObject::create("Body");
        body.transform().setParent(&dog.transform(), false);
        for (const char* part : {"Head", "LegFL", "LegFR", "LegBL", "LegBR", "Tail"}) {
            GameObject::create(part).transform().setParent(&body.transform(), false);
        }
        // Jaw hangs from Head, so it can only be made once the loop above has created Head. With
        // Body and the six parts it completes the 8 per dog.
        GameObject::create("Jaw").transform().setParent(body.transform().find("Head"), false);
        auto& animator = dog.addComponent<Animator>();
        animator.setController(controller);
        animators.push_back(&animator);
    }
    // One whole engine frame runs before timing, which keeps the first frame's work out of the
    // measured iterations.
    engine.step(1.0 / 60);
    int frame = 0;
    for (auto _ : state) {
        // Every dog changes speed now and then, so blends run all the time somewhere.
        for (std::size_t i = 0; i < animators.size(); ++i) {
            // Adding the index staggers the dogs: each one changes once in 60 frames, and 3 or 4
            // of the 200 change in any frame. At frame 0 these are dogs 0, 60, 120 and 180.
            if ((frame + static_cast<int>(i)) % 60 == 0) {
                // The speed cycles through 0, 2 and 4. Dog 1 gets 2 at frame 59, 4 at frame 119
                // and 0 at frame 179, so each later change sets a different value.
                animators[i]->setFloat("speed", ((frame / 60 + i) % 3) * 2.0f);
            }
        }
        for (Animator* a : animators) {
            a->evaluate(1.0f / 60);
        }
        ++frame;
    }
    (void)system;
    state.counters["characters"] = static_cast<double>(animators.size());
}
BENCHMARK(BM_Animator)->Unit(benchmark::kMicrosecond);

void BM_Particles(benchmark::State& state) {
    Engine engine;
    registerAnimTypes(engine.types());
    AnimSystem::install(engine, K9_CONTENT_DIR);
    std::vector<ParticleSystem*> systems;
    // 10 systems of 500: steady state at 5,000 live particles (rate x lifetime = 500 each).
    for (int i = 0; i < 10; ++i) {
        GameObject& go = GameObject::create("Smoke");
        // The object stays inactive while its fields are set, so the system first becomes active
        // with its final settings.
        go.setActive(false);
        auto& ps = go.addComponent<ParticleSystem>();
        ps.maxParticles = 500;
        ps.startLifetime = 2;
        ps.rateOverTime = 250;
        ps.gravityModifier = 0.2f;
        ps.shape = i % 2 ? ParticleShape::Sphere : ParticleShape::Cone;
        ps.simulationSpace = i % 2 ? ParticleSpace::World : ParticleSpace::Local;
        ps.sizeOverLifetime = {{0, 0.5f}, {1, 2}};
        go.setActive(true);
        // Fills the system to its cap at once. At 250 a second that would take 2 s, or 120
        // simulated frames, and the early iterations would measure fewer particles.
        ps.emit(500);
        systems.push_back(&ps);
    }
    int live = 0;
    for (auto _ : state) {
        // Reset every frame, so the counter reported at the end is the last frame's total and not
        // a sum over all iterations.
        live = 0;
        for (ParticleSystem* ps : systems) {
            ps->simulate(1.0f / 60);
            live += ps->particleCount();
        }
        benchmark::DoNotOptimize(live);
    }
    state.counters["particles"] = live;
}
BENCHMARK(BM_Particles)->Unit(benchmark::kMicrosecond);

} // namespace
