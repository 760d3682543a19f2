#pragma once
// The animation module's process-wide part: it loads controllers ("controller") and clips
// ("animation") by name from <content>/anim/, and once a frame, after the resume phase and before
// lateUpdate, evaluates animators and legacy animations, advances tweens and simulates particles.
// Install it once per engine:  AnimSystem::install(engine, contentDir);

#include "engine/anim/TweenRunner.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

class Animation;
class Animator;
class Engine;
class ParticleCollisionWorld;
class ParticleSystem;

class AnimSystem {
public:
    explicit AnimSystem(Engine& engine) : engine_(engine) {}
    AnimSystem(const AnimSystem&) = delete;
    AnimSystem& operator=(const AnimSystem&) = delete;

    // Registers the asset kinds and the frame systems, and makes this the engine's module.
    // Controllers are read from <contentDir>/anim/<Name>.json, clips from <contentDir>/anim/clips/.
    static AnimSystem& install(Engine& engine, const std::filesystem::path& contentDir);
    // The current engine's module; null (and an error naming `who`) when it is not installed.
    static AnimSystem* find(const char* who);

    // Live components register themselves when enabled and drop out once no longer live.
    void add(Animator& animator);
    void add(Animation& animation);
    void add(ParticleSystem& particles);

    TweenRunner& tweens() { return tweens_; }

    // Where particles test their paths for collisions (provided by the physics module). Null: none.
    void setCollisionWorld(std::shared_ptr<ParticleCollisionWorld> world) {
        collisionWorld_ = std::move(world);
    }
    ParticleCollisionWorld* collisionWorld() const { return collisionWorld_.get(); }

    // A fresh seed for a particle system: the same run seed gives the same particles.
    std::uint32_t nextParticleSeed();

    // The frame systems (public for benchmarks that drive them without a full frame).
    void animate();
    void fixedStep();

private:
    // Runs `fn` on the live entries and drops the others (they register again when enabled).
    template <class T, class Fn>
    static void forLive(std::vector<Ref<T>>& list, Fn fn);

    Engine& engine_;
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<Animation>> animations_;
    std::vector<Ref<ParticleSystem>> particles_;
    TweenRunner tweens_;
    std::uint32_t particleSeeds_ = 0;
    std::shared_ptr<ParticleCollisionWorld> collisionWorld_;
};

} // namespace engine
