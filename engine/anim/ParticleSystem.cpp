/*
 * Emits particles, moves and collides them, and answers queries about their current look and
 * place. Each particle is one index across parallel arrays, of which only the first count_ entries
 * are live; spawn() appends there and kill() fills gaps from the end. simulate() ages, removes,
 * moves and collides the existing particles, then emits new ones and finally reports the hits.
 * Positions and velocities are stored in the space simulationSpace names, while the position and
 * velocity getters return world values.
 */
#include "engine/anim/ParticleSystem.h"

#include "engine/anim/AnimSystem.h"
#include "engine/anim/ParticleCollisionWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Metres per second squared, scaled by gravityModifier in simulate().
constexpr float Gravity = 9.81f;
} // namespace

void ParticleSystem::awake() {
    // Each system draws from its own sequence, so particles do not disturb the game's random numbers.
    if (AnimSystem* system = Engine::current().service<AnimSystem>()) {
        rng_ = system->nextParticleSeed();
    }
    if (playOnAwake) {
        play();
    }
}

void ParticleSystem::onEnable() {
    if (!registered_) {
        if (AnimSystem* system = AnimSystem::find("ParticleSystem")) {
            system->add(*this);
        }
    }
}

// Returns a value in [0, 1): the top 24 bits divided by 2^24, which a float holds exactly, so it
// never rounds up to 1. The state must not be zero, since xorshift would then stay at zero.
float ParticleSystem::random01() {
    // xorshift32: cheap and good enough for spray.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::play() {
    // A call while already emitting changes nothing; after a stop the cycle starts afresh, and
    // cycleTime_ at 0 is what lets bursts at time 0 fire.
    if (!emitting_) {
        emitting_ = true;
        cycleTime_ = 0;
        emitDebt_ = 0;
    }
}

void ParticleSystem::stop() {
    // Only new emission ends; live particles go on moving and ageing in simulate().
    emitting_ = false;
}

void ParticleSystem::clear() {
    // The arrays keep their size for reuse, and emission carries on if it was running.
    count_ = 0;
}

void ParticleSystem::emit(int count) {
    // Works whether or not the system is emitting, still within the limit spawn() applies.
    if (count > 0) {
        spawn(static_cast<std::size_t>(count));
    }
}

void ParticleSystem::spawn(std::size_t n) {
    const std::size_t cap = static_cast<std::size_t>(std::clamp(maxParticles, 0, ParticleLimit));
    // Requests beyond the limit are dropped. If maxParticles is lowered below count_, nothing
    // spawns, but the live particles stay.
    n = std::min(n, cap > count_ ? cap - count_ : 0);
    if (n == 0) {
        return;
    }
    if (px_.size() < count_ + n) {
        // Grows by doubling plus 16, held to the cap unless more is needed: from empty, 5
        // particles allocate 16 entries, and a 17th allocates 48.
        const std::size_t size = std::max(count_ + n, std::min(cap, px_.size() * 2 + 16));
        for (auto* v : {&px_, &py_, &pz_, &vx_, &vy_, &vz_, &age_, &life_, &size_}) {
            v->resize(size);
        }
        color_.resize(size);
    }
    const Transform& t = transform();
    const bool world = simulationSpace == ParticleSpace::World;
    for (std::size_t k = 0; k < n; ++k) {
        Vector3 p;
        Vector3 dir;
        switch (shape) {
        case ParticleShape::Cone: {
            const float a = random01() * 2 * Mathf::PI;
            // The square root spreads particles evenly over the disc; a plain random radius would
            // crowd the centre.
            const float r = std::sqrt(random01());
            p = Vector3(std::cos(a) * r * shapeRadius, std::sin(a) * r * shapeRadius, 0);
            // Points at the rim leave at the full cone angle, the centre straight ahead.
            const float tilt = std::tan(shapeAngle * Mathf::Deg2Rad) * r;
            dir = Vector3(std::cos(a) * tilt, std::sin(a) * tilt, 1).normalized();
            break;
        }
        case ParticleShape::Sphere: {
            Vector3 d(random01() * 2 - 1, random01() * 2 - 1, random01() * 2 - 1);
            // A vector this short has no usable direction to normalise, so up is used.
            if (d.sqrMagnitude() < 1e-6f) {
                d = Vector3::up();
            }
            dir = d.normalized();
            // The cube root fills the ball evenly by volume instead of bunching particles at its
            // centre.
            p = dir * (shapeRadius * std::cbrt(random01()));
            break;
        }
        case ParticleShape::Box:
            p = Vector3((random01() - 0.5f) * shapeBox.x, (random01() - 0.5f) * shapeBox.y,
                        (random01() - 0.5f) * shapeBox.z);
            dir = Vector3::forward();
            break;
        }
        // Random draws only for ranges, so systems of constants keep the sequence they always had.
        auto pick = [this](const RandomRange& r) { return r.isConstant() ? r.min : r.at(random01()); };
        Vector3 v = dir * pick(startSpeed);
        // World particles are converted once at birth, so they don't follow the emitter
        // afterwards; local ones stay relative to it.
        if (world) {
            p = t.transformPoint(p);
            v = t.transformDirection(v);
        }
        const std::size_t i = count_++;
        px_[i] = p.x;
        py_[i] = p.y;
        pz_[i] = p.z;
        vx_[i] = v.x;
        vy_[i] = v.y;
        vz_[i] = v.z;
        age_[i] = 0;
        // Keeps the lifetime above zero even when the range yields zero or less.
        life_[i] = std::max(pick(startLifetime), 1e-4f);
        size_[i] = pick(startSize);
        color_[i] = startColor.isConstant() ? startColor.min : startColor.at(random01());
    }
}

// Moves the last live particle into slot i, so order isn't kept and the caller must look at i
// again. Requires i < count_.
void ParticleSystem::kill(std::size_t i) {
    const std::size_t last = --count_;
    for (auto* v : {&px_, &py_, &pz_, &vx_, &vy_, &vz_, &age_, &life_, &size_}) {
        (*v)[i] = (*v)[last];
    }
    color_[i] = color_[last];
}

void ParticleSystem::simulate(float seconds) {
    if (seconds <= 0) {
        return;
    }
    // Particles first, so those emitted this frame start at their birth place.
    const float gravity = -Gravity * gravityModifier * seconds;
    std::size_t n = count_;
    for (std::size_t i = 0; i < n; ++i) {
        age_[i] += seconds;
    }
    for (std::size_t i = 0; i < n;) {
        // The index advances only when the particle survives, because kill() has just put an
        // untested one in its place.
        if (age_[i] >= life_[i]) {
            kill(i);
            --n;
        } else {
            ++i;
        }
    }
    Vector3 localGravity(0, gravity, 0);
    // Gravity is a world direction, so it is turned into local space to keep pulling down when the
    // emitter is rotated.
    if (simulationSpace == ParticleSpace::Local) {
        localGravity = transform().inverseTransformDirection(localGravity);
    }
    ParticleCollisionWorld* collisionWorld = nullptr;
    if (collision) {
        if (AnimSystem* system = Engine::current().service<AnimSystem>()) {
            collisionWorld = system->collisionWorld();
        }
    }
    std::vector<Ref<GameObject>> hits;
    for (std::size_t i = 0; i < n; ++i) {
        // Velocity changes before position, so this step's movement already includes its gravity.
        vx_[i] += localGravity.x;
        vy_[i] += localGravity.y;
        vz_[i] += localGravity.z;
        const float ox = px_[i];
        const float oy = py_[i];
        const float oz = pz_[i];
        px_[i] += vx_[i] * seconds;
        py_[i] += vy_[i] * seconds;
        pz_[i] += vz_[i] * seconds;
        if (!collisionWorld) {
            continue;
        }
        Vector3 from(ox, oy, oz);
        Vector3 to(px_[i], py_[i], pz_[i]);
        // The collision world works in world space, so both ends of the path are converted.
        if (simulationSpace == ParticleSpace::Local) {
            from = transform().transformPoint(from);
            to = transform().transformPoint(to);
        }
        if (auto hit = collisionWorld->segmentTest(from, to, collidesWith)) {
            // The hit's raw pointer is valid only during the call, so a Ref is kept for the report
            // at the end. An object struck by several particles is listed once for each.
            if (hit->object) {
                hits.emplace_back(hit->object);
            }
            // particleVelocity() gives the world velocity, which is needed to reflect about a
            // world normal; the result is converted back for local systems below.
            Vector3 v = particleVelocity(static_cast<int>(i));
            v = Vector3::reflect(v, hit->normal) * collisionBounce;
            // Lifted slightly off the surface so that the next segment doesn't start on it.
            Vector3 p = hit->point + hit->normal * 1e-3f;
            if (simulationSpace == ParticleSpace::Local) {
                p = transform().inverseTransformPoint(p);
                v = transform().inverseTransformDirection(v);
            }
            px_[i] = p.x;
            py_[i] = p.y;
            pz_[i] = p.z;
            vx_[i] = v.x;
            vy_[i] = v.y;
            vz_[i] = v.z;
            // A loss of 0.5 ages a particle with a 2 s lifetime by 1 s. One pushed past its
            // lifetime remains until the removal pass of the next step.
            age_[i] += life_[i] * collisionLifetimeLoss;
        }
    }
    if (emitting_) {
        const float before = cycleTime_;
        cycleTime_ += seconds;
        // The fraction is carried over so that low rates still emit: 30 per second at 0.05 s steps
        // owes 1.5, spawns 1 and keeps 0.5, then spawns 2.
        emitDebt_ += rateOverTime * seconds;
        const auto due = static_cast<std::size_t>(emitDebt_);
        emitDebt_ -= static_cast<float>(due);
        std::size_t burst = 0;
        for (const ParticleBurst& b : bursts) {
            // The window excludes its start and includes its end, so a burst on a step boundary
            // fires once. Bursts at time 0 need the separate test, which holds only in the first
            // step of a cycle.
            if (b.count > 0 && ((b.time <= 0 && before == 0) || (b.time > before && b.time <= cycleTime_))) {
                burst += static_cast<std::size_t>(b.count);
            }
        }
        spawn(due + burst);
        if (cycleTime_ >= duration) {
            // Restarting at exactly 0 lets time-0 bursts fire again, and any time past the
            // duration is dropped. A duration of zero or less ends emission after this step, even
            // when looping.
            if (looping && duration > 0) {
                cycleTime_ = 0;
            } else {
                emitting_ = false;
            }
        }
    }
    // Reported last: listeners may destroy objects or stop this system.
    Ref<GameObject> self(&gameObject());
    for (const Ref<GameObject>& other : hits) {
        // Tested again for each hit, as handlers of an earlier one may have destroyed either
        // object.
        if (!other || !self) {
            continue;
        }
        for (const auto& listener : listeners_) {
            listener(*this, *other);
        }
        gameObject().sendMessage("onParticleCollision", Value(other.get()), SendOption::DontRequireReceiver);
        other->sendMessage("onParticleCollision", Value(&gameObject()), SendOption::DontRequireReceiver);
    }
}

Vector3 ParticleSystem::particlePosition(int i) const {
    // The index isn't checked here or in the other getters; it must refer to a live particle, and
    // kill() can change which one that is.
    const auto k = static_cast<std::size_t>(i);
    const Vector3 p(px_[k], py_[k], pz_[k]);
    return simulationSpace == ParticleSpace::World ? p : transform().transformPoint(p);
}

Vector3 ParticleSystem::particleVelocity(int i) const {
    const auto k = static_cast<std::size_t>(i);
    const Vector3 v(vx_[k], vy_[k], vz_[k]);
    return simulationSpace == ParticleSpace::World ? v : transform().transformDirection(v);
}

float ParticleSystem::particleAge(int i) const {
    return age_[static_cast<std::size_t>(i)];
}

float ParticleSystem::particleLifetime(int i) const {
    return life_[static_cast<std::size_t>(i)];
}

namespace {
// A piecewise-linear curve over life (keys sorted by time): held flat before the first key and after
// the last.
template <class Key, class Value, class Lerp>
Value sampleOverLife(const std::vector<Key>& keys, float t, Value Key::*value, Lerp lerp) {
    // Counts the keys at or before t, so keys k - 1 and k enclose it. Keys must not be empty,
    // which both callers check.
    std::size_t k = 0;
    while (k < keys.size() && keys[k].time <= t) {
        ++k;
    }
    if (k == 0) {
        return keys.front().*value;
    }
    if (k == keys.size()) {
        return keys.back().*value;
    }
    const Key& a = keys[k - 1];
    const Key& b = keys[k];
    // The divisor can't be zero, since a.time <= t < b.time. With keys 1 at time 0 and 3 at time
    // 0.5, t = 0.25 blends halfway to 2.
    return lerp(a.*value, b.*value, (t - a.time) / (b.time - a.time));
}
} // namespace

float ParticleSystem::particleSize(int i) const {
    const float start = size_[static_cast<std::size_t>(i)];
    if (sizeOverLifetime.empty()) {
        return start;
    }
    const float t = lifeFraction(static_cast<std::size_t>(i));
    // The curve is a multiplier on the size drawn at birth, not a replacement for it.
    return start * sampleOverLife(sizeOverLifetime, t, &ParticleSizeKey::size,
                                  [](float a, float b, float u) { return Mathf::lerp(a, b, u); });
}

Color ParticleSystem::particleColor(int i) const {
    const Color& start = color_[static_cast<std::size_t>(i)];
    if (colorOverLifetime.empty()) {
        return start;
    }
    const float t = lifeFraction(static_cast<std::size_t>(i));
    return start *
           sampleOverLife(colorOverLifetime, t, &ParticleColorKey::color,
                          [](const Color& a, const Color& b, float u) { return Color::lerp(a, b, u); });
}

} // namespace engine
