#pragma once
// A CPU particle system. Particles live in a structure of arrays and are simulated once a frame by
// the animation module, in scaled game time. Emission: a rate per second plus bursts at times of the
// cycle; each particle gets the start lifetime, speed, size and colour (each a constant or picked at
// random between two values, from the system's own sequence), moves with gravity, and is
// sized and coloured over its life. With collision on, each particle's path of the frame is tested
// against the collision world; a hit is reported to the listeners and as the call by name
// "onParticleCollision" to this object (argument: the object hit) and to the object hit (argument:
// this object).

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/math/Color.h"
#include "engine/math/RandomRange.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace engine {

enum class ParticleSpace { Local, World };
enum class ParticleShape { Cone, Sphere, Box };

template <>
struct EnumNames<ParticleSpace> {
    static constexpr std::pair<ParticleSpace, std::string_view> values[] = {
        {ParticleSpace::Local, "local"},
        {ParticleSpace::World, "world"},
    };
};
template <>
struct EnumNames<ParticleShape> {
    static constexpr std::pair<ParticleShape, std::string_view> values[] = {
        {ParticleShape::Cone, "cone"},
        {ParticleShape::Sphere, "sphere"},
        {ParticleShape::Box, "box"},
    };
};

struct ParticleBurst {
    float time = 0; // seconds into the cycle
    int count = 10;
    template <class D>
    static void describe(D& d) {
        d.field("time", &ParticleBurst::time);
        d.field("count", &ParticleBurst::count);
    }
};

struct ParticleSizeKey {
    float time = 0; // fraction of the particle's life, 0..1
    float size = 1; // multiplier of the start size
    template <class D>
    static void describe(D& d) {
        d.field("time", &ParticleSizeKey::time);
        d.field("size", &ParticleSizeKey::size);
    }
};

struct ParticleColorKey {
    float time = 0; // fraction of the particle's life, 0..1
    Color color = Color::white();
    template <class D>
    static void describe(D& d) {
        d.field("time", &ParticleColorKey::time);
        d.field("color", &ParticleColorKey::color);
    }
};

class ParticleSystem : public Component {
public:
    // Hard cap on maxParticles, whatever the data says.
    static constexpr int ParticleLimit = 100000;

    // Scene data ---------------------------------------------------------------------------------
    float duration = 5; // seconds of one emission cycle
    bool looping = true;
    bool playOnAwake = true;
    RandomRange startLifetime = 5; // seconds
    RandomRange startSpeed = 5;    // metres per second along the shape's direction
    RandomRange startSize = 1;     // metres
    ColorRange startColor = Color::white();
    float gravityModifier = 0; // multiple of 9.81 m/s² downwards
    ParticleSpace simulationSpace = ParticleSpace::Local;
    int maxParticles = 1000;
    float rateOverTime = 10; // particles per second
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25; // cone half-angle in degrees; emits along +z
    float shapeRadius = 1; // cone base and sphere radius in metres
    Vector3 shapeBox{1, 1, 1};
    // Linear curves over life; empty: constant 1 / white.
    std::vector<ParticleSizeKey> sizeOverLifetime;
    std::vector<ParticleColorKey> colorOverLifetime;
    bool collision = false;
    float collisionBounce = 0;       // fraction of speed kept after a hit
    float collisionLifetimeLoss = 1; // fraction of the lifetime a hit takes (1: the particle dies)
    int collidesWith = -1;           // layer mask

    template <class D>
    static void describe(D& d) {
        d.field("duration", &ParticleSystem::duration);
        d.field("looping", &ParticleSystem::looping);
        d.field("playOnAwake", &ParticleSystem::playOnAwake);
        d.field("startLifetime", &ParticleSystem::startLifetime, atLeast(0).in("s"));
        d.field("startSpeed", &ParticleSystem::startSpeed, unit("m/s"));
        d.field("startSize", &ParticleSystem::startSize, atLeast(0).in("m"));
        d.field("startColor", &ParticleSystem::startColor);
        d.field("gravityModifier", &ParticleSystem::gravityModifier);
        d.field("simulationSpace", &ParticleSystem::simulationSpace);
        d.field("maxParticles", &ParticleSystem::maxParticles);
        d.field("rateOverTime", &ParticleSystem::rateOverTime);
        d.field("bursts", &ParticleSystem::bursts);
        d.field("shape", &ParticleSystem::shape);
        d.field("shapeAngle", &ParticleSystem::shapeAngle);
        d.field("shapeRadius", &ParticleSystem::shapeRadius);
        d.field("shapeBox", &ParticleSystem::shapeBox);
        d.field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
        d.field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
        d.field("collision", &ParticleSystem::collision);
        d.field("collisionBounce", &ParticleSystem::collisionBounce);
        d.field("collisionLifetimeLoss", &ParticleSystem::collisionLifetimeLoss);
        d.field("collidesWith", &ParticleSystem::collidesWith);
        d.method("play", &ParticleSystem::play);
        d.method("stop", &ParticleSystem::stop);
        d.method("clear", &ParticleSystem::clear);
        d.method("emit", &ParticleSystem::emit);
    }

    // Starts (or resumes) emitting from the start of a cycle.
    void play();
    // Stops emitting; live particles finish their lives.
    void stop();
    // True while emitting or while particles are alive.
    bool isPlaying() const { return emitting_ || count_ > 0; }
    bool isEmitting() const { return emitting_; }
    // Removes every live particle.
    void clear();
    // Emits `count` particles now (up to maxParticles).
    void emit(int count);

    int particleCount() const { return static_cast<int>(count_); }
    // Per live particle, 0 <= i < particleCount().
    Vector3 particlePosition(int i) const; // world metres
    Vector3 particleVelocity(int i) const; // world metres per second
    float particleSize(int i) const;
    Color particleColor(int i) const;
    float particleAge(int i) const;
    float particleLifetime(int i) const;

    using CollisionListener = std::function<void(ParticleSystem& system, GameObject& other)>;
    void addCollisionListener(CollisionListener listener) { listeners_.push_back(std::move(listener)); }

    // Advances by `seconds`; the animation module calls it once a frame.
    void simulate(float seconds);

protected:
    void awake() override;
    void onEnable() override;

private:
    friend class AnimSystem;
    void spawn(std::size_t n);
    void kill(std::size_t i);
    float random01();
    float lifeFraction(std::size_t i) const { return age_[i] / life_[i]; }

    bool emitting_ = false;
    bool registered_ = false;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    std::uint32_t rng_ = 0x9e3779b9u;
    std::size_t count_ = 0;
    std::vector<float> px_, py_, pz_, vx_, vy_, vz_, age_, life_, size_;
    std::vector<Color> color_;
    std::vector<CollisionListener> listeners_;
};

} // namespace engine
