/*
 * Connects animation components to an engine's frame. install() registers the loaders for
 * controllers and clips plus two systems: a physics-phase one that just hands over fixed-step
 * time, and an animate-phase one that does the evaluation. Components sit in Ref lists, and their
 * registered_ flag keeps them from being listed twice. The frame pass drops entries that are gone
 * or not live and clears the flag, so enabling can add them again. Animators run before legacy
 * animations, so an Animation moving the same transform writes over the Animator's result.
 */
#include "engine/anim/AnimSystem.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

AnimSystem& AnimSystem::install(Engine& engine, const std::filesystem::path& contentDir) {
    // A second call returns the module already in place and ignores contentDir, so kinds and
    // systems are not registered twice.
    if (AnimSystem* existing = engine.service<AnimSystem>()) {
        return *existing;
    }
    AnimSystem& system = engine.setService(std::make_unique<AnimSystem>(engine));
    const std::filesystem::path animDir = contentDir / "anim";
    const std::filesystem::path clipDir = animDir / "clips";
    engine.assets().registerKind(std::string(AnimationClip::kind), [clipDir](const std::string& name) {
        return AnimationClip::load(clipDir, name);
    });
    Engine* owner = &engine;
    engine.assets().registerKind(
        std::string(AnimatorController::kind), [animDir, owner](const std::string& name) {
            return AnimatorController::load(animDir, name, [owner](const std::string& clip) {
                return owner->assets().get<AnimationClip>(clip);
            });
        });
    engine.addSystem(SystemPhase::Physics, SystemRank::PhysicsPacedAnimators,
                     "animation: physics-paced animators", [&system] { system.fixedStep(); });
    engine.addSystem(SystemPhase::Animate, SystemRank::Animation, "animation",
                     [&system] { system.animate(); });
    return system;
}

AnimSystem* AnimSystem::find(const char* who) {
    Engine* engine = Engine::currentOrNull();
    AnimSystem* system = engine ? engine->service<AnimSystem>() : nullptr;
    if (!system) {
        Log::error("{}: the animation module is not installed (AnimSystem::install)", who);
    }
    return system;
}

// The counter rises with each call, so a seed depends on how many were handed out before it;
// repeatable particles need the same order of calls.
std::uint32_t AnimSystem::nextParticleSeed() {
    // splitmix-style scramble of (run seed, counter); never 0, which xorshift cannot leave.
    std::uint32_t x = engine_.config().seed * 0x9e3779b9u + ++particleSeeds_ * 0x85ebca6bu;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    return x ? x : 1;
}

void AnimSystem::add(Animator& animator) {
    if (!animator.registered_) {
        animator.registered_ = true;
        animators_.emplace_back(&animator);
    }
}

void AnimSystem::add(Animation& animation) {
    if (!animation.registered_) {
        animation.registered_ = true;
        animations_.emplace_back(&animation);
    }
}

void AnimSystem::add(ParticleSystem& particles) {
    if (!particles.registered_) {
        particles.registered_ = true;
        particles_.emplace_back(&particles);
    }
}

// Entries added by `fn` wait for the next frame.
template <class T, class Fn>
void AnimSystem::forLive(std::vector<Ref<T>>& list, Fn fn) {
    const std::size_t n = list.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        T* item = list[i].get();
        if (!item) {
            continue;
        }
        if (!item->isActiveAndEnabled()) {
            // With the flag cleared, add() accepts the component again when it is next enabled.
            item->registered_ = false;
            continue;
        }
        fn(*item);
        // Survivors close the gaps: of four entries with the second gone, three are kept and index
        // 3 is erased. Anything fn appended lies at n or beyond and stays. The entry is indexed
        // afresh because such an append may have reallocated the list.
        list[kept++] = list[i];
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept),
               list.begin() + static_cast<std::ptrdiff_t>(n));
}

void AnimSystem::fixedStep() {
    const float dt = engine_.clock().fixedDeltaTime();
    // No pose is computed here; animate() picks the time up through takePhysicsTime() and
    // evaluates once, however many fixed steps the frame had. This loop does not compact the list,
    // so it has to skip dead refs.
    for (const Ref<Animator>& a : animators_) {
        if (a && a->updateMode == AnimatorUpdateMode::AnimatePhysics) {
            a->addPhysicsTime(dt);
        }
    }
}

void AnimSystem::animate() {
    const Clock& clock = engine_.clock();
    const float scaled = clock.deltaTime();
    const float unscaled = clock.unscaledDeltaTime();
    forLive(animators_, [&](Animator& a) {
        switch (a.updateMode) {
        case AnimatorUpdateMode::Normal:
            a.evaluate(scaled);
            break;
        case AnimatorUpdateMode::UnscaledTime:
            a.evaluate(unscaled);
            break;
        case AnimatorUpdateMode::AnimatePhysics:
            a.evaluate(a.takePhysicsTime());
            break;
        }
    });
    forLive(animations_, [&](Animation& a) { a.sample(scaled); });
    forLive(particles_, [&](ParticleSystem& p) { p.simulate(scaled); });
    tweens_.advance(scaled, clock.frameCount());
}

} // namespace engine
