/*
 * Holds an agent's settings and path state and forwards its requests to the navigation system,
 * which is installed on first need. Most path operations go through valid, which has the mesh
 * built and earlier transform moves taken in before it looks at crowdIndex_, negative while the
 * agent is not placed. Enabling registers the agent; disabling withdraws it and forgets its
 * destination. afterMove copies the simulated pose to the transform and notes the position in
 * writtenPosition_, so that a later move by game code can be told apart.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavigationSystem.h"

#include <cmath>

namespace engine {

namespace {

// Agents bring the module in on first use, like colliders do for physics.
NavigationSystem& system() {
    if (NavigationSystem* n = NavigationSystem::find()) {
        return *n;
    }
    return NavigationSystem::install(Engine::current());
}

// True means refused, so setters store the value only on false. NaN and infinity are refused as
// well; zero passes for speed but not for acceleration.
bool refuseNegative(const NavMeshAgent& agent, const char* what, float value, bool allowZero) {
    if (std::isfinite(value) && (allowZero ? value >= 0 : value > 0)) {
        return false;
    }
    Log::error("NavMeshAgent on \"{}\": {} {} must be {} 0; unchanged", agent.name(), what, value,
               allowZero ? ">=" : ">");
    return true;
}

} // namespace

// An inactive agent fails without touching the system. For an active one even a const getter can
// set off a mesh build, and the index is tested last so that it reflects the build and the sync.
bool NavMeshAgent::valid(const char* operation) const {
    if (isActiveAndEnabled()) {
        NavigationSystem& nav = system();
        nav.ensureBuilt();
        // Getters see a transform moved earlier in the frame too; components are never const objects.
        nav.syncMoved(const_cast<NavMeshAgent&>(*this));
        if (crowdIndex_ >= 0) {
            return true;
        }
    }
    Log::error("NavMeshAgent.{} on \"{}\" is only valid on an active agent placed on the navigation mesh",
               operation, name());
    return false;
}

bool NavMeshAgent::setDestination(const Vector3& target) {
    if (!valid("setDestination")) {
        return false;
    }
    return system().requestMove(*this, target);
}

void NavMeshAgent::setUpdatePosition(bool update) {
    // Only a change from off to on moves the transform. The position is read back after the write,
    // so that rounding inside the transform is not later taken for a move by game code.
    if (update && !updatePosition_ && crowdIndex_ >= 0) {
        if (NavigationSystem* nav = NavigationSystem::find()) {
            transform().setPosition(nav->agentPosition(*this));
            writtenPosition_ = transform().position();
        }
    }
    updatePosition_ = update;
}

void NavMeshAgent::setSpeed(float metresPerSecond) {
    if (!refuseNegative(*this, "speed", metresPerSecond, true)) {
        speed_ = metresPerSecond;
    }
}

void NavMeshAgent::setAcceleration(float metresPerSecondSquared) {
    if (!refuseNegative(*this, "acceleration", metresPerSecondSquared, false)) {
        acceleration_ = metresPerSecondSquared;
    }
}

void NavMeshAgent::setAngularSpeed(float degreesPerSecond) {
    if (!refuseNegative(*this, "angularSpeed", degreesPerSecond, true)) {
        angularSpeed_ = degreesPerSecond;
    }
}

void NavMeshAgent::setStoppingDistance(float metres) {
    if (!refuseNegative(*this, "stoppingDistance", metres, true)) {
        stoppingDistance_ = metres;
    }
}

bool NavMeshAgent::isStopped() const {
    if (!valid("isStopped")) {
        return false;
    }
    return stopped_;
}

// The flag is set before the call so that the system, a friend of this class, finds the new state.
void NavMeshAgent::setIsStopped(bool stopped) {
    if (!valid("isStopped")) {
        return;
    }
    stopped_ = stopped;
    if (stopped) {
        system().halt(*this);
    } else {
        system().applyParams(*this);
    }
}

// While a path is pending the cached distance is returned untouched. Otherwise it is refreshed,
// with infinity when there is no destination or the system has no answer.
float NavMeshAgent::remainingDistance() const {
    if (!valid("remainingDistance")) {
        return std::numeric_limits<float>::infinity();
    }
    NavigationSystem& nav = system();
    if (nav.pending(*this)) {
        return lastRemaining_;
    }
    const std::optional<float> r = hasDestination_ ? nav.remaining(*this) : std::nullopt;
    lastRemaining_ = r ? *r : std::numeric_limits<float>::infinity();
    return lastRemaining_;
}

bool NavMeshAgent::pathPending() const {
    if (!valid("pathPending")) {
        return false;
    }
    return system().pending(*this);
}

bool NavMeshAgent::hasPath() const {
    if (!valid("hasPath")) {
        return false;
    }
    NavigationSystem& nav = system();
    return hasDestination_ && nav.hasTarget(*this) && !nav.pending(*this);
}

Vector3 NavMeshAgent::velocity() const {
    if (!valid("velocity")) {
        return {};
    }
    return system().agentVelocity(*this);
}

// Does not go through valid: it logs nothing, builds nothing and falls back to the transform when
// the agent is not placed.
Vector3 NavMeshAgent::nextPosition() const {
    NavigationSystem* nav = NavigationSystem::find();
    if (nav && crowdIndex_ >= 0) {
        return nav->agentPosition(*this);
    }
    return transform().position();
}

// Being active is enough here; valid would turn away an agent not yet on the mesh, which warp can
// place.
bool NavMeshAgent::warp(const Vector3& position) {
    if (!isActiveAndEnabled()) {
        Log::error("NavMeshAgent.warp on \"{}\" is only valid on an active agent", name());
        return false;
    }
    NavigationSystem& nav = system();
    nav.ensureBuilt();
    if (!nav.place(*this, position)) {
        Log::warning("NavMeshAgent.warp on \"{}\": no navigation mesh near ({}, {}, {})", name(), position.x,
                     position.y, position.z);
        return false;
    }
    return true;
}

void NavMeshAgent::resetPath() {
    if (!valid("resetPath")) {
        return;
    }
    system().resetMove(*this);
    // Without this the next pending path would report the distance left on the dropped one.
    lastRemaining_ = std::numeric_limits<float>::infinity();
}

void NavMeshAgent::onEnable() {
    system().addAgent(*this);
}

void NavMeshAgent::onDisable() {
    // Uses find, so that disabling an agent never installs the module; without a system there is
    // nothing to leave.
    if (NavigationSystem* nav = NavigationSystem::find()) {
        nav->removeAgent(*this);
    }
    hasDestination_ = false;
    lastRemaining_ = std::numeric_limits<float>::infinity();
}

void NavMeshAgent::afterMove(float seconds) {
    NavigationSystem& nav = system();
    Transform& t = transform();
    if (updatePosition_) {
        t.setPosition(nav.agentPosition(*this));
        writtenPosition_ = t.position();
    }
    if (!updateRotation_) {
        return;
    }
    const Vector3 v = nav.agentVelocity(*this);
    const Quaternion current = t.rotation();
    // The heading is flattened against this axis: world up rights the object as it turns, its own
    // up keeps the tilt.
    const Vector3 up = updateUpAxis_ ? Vector3::up() : current * Vector3::up();
    const Vector3 ahead = Vector3::projectOnPlane(v, up);
    // The limit is on the squared length, so it means 0.01 m/s. Below that the agent keeps its
    // facing, as a near-zero vector gives no usable direction.
    if (ahead.sqrMagnitude() > 1e-4f) {
        // At 120 degrees/s a step of 0.02 s turns at most 2.4 degrees, righting included.
        t.setRotation(
            Quaternion::rotateTowards(current, Quaternion::lookRotation(ahead, up), angularSpeed_ * seconds));
    }
}

} // namespace engine
