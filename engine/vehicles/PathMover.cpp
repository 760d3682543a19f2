/*
 * Carries an object along waypoints by spending a travel distance on each fixed step. target_ is
 * the index it heads for: start(), setPath() and setStartPoint() choose it, and advance() moves it
 * on. Passing the last waypoint either wraps it and counts a lap or sets reachedEnd_. Once that
 * flag is set, advance() does nothing until setPath() or setStartPoint() clears it, so
 * startMoving() alone does not restart a finished route.
 */
#include "engine/vehicles/PathMover.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

#include <cmath>

namespace engine {

namespace {

int wrap(int index, int count) {
    if (count <= 0) {
        return 0;
    }
    // The remainder keeps the sign of the index: -1 with 4 waypoints gives -1, which becomes 3.
    index %= count;
    return index < 0 ? index + count : index;
}

} // namespace

void PathMover::start() {
    if (!(speed_ >= 0) || !std::isfinite(speed_)) {
        Log::error("PathMover on {}: speed must not be negative, got {}; using 0", gameObject().path(),
                   speed_);
        speed_ = 0;
    }
    if (path_ && placeAtStart_) {
        setStartPoint(startPoint_);
    } else if (path_) {
        // Without placement the object first travels to the start waypoint itself, not to the one
        // after it.
        target_ = wrap(startPoint_, path_->count());
    }
}

void PathMover::setPath(WaypointPath* path) {
    path_ = path;
    reachedEnd_ = false;
    laps_ = 0;
    target_ = path ? wrap(startPoint_, path->count()) : 0;
}

void PathMover::setStartPoint(int index) {
    startPoint_ = index;
    reachedEnd_ = false;
    laps_ = 0;
    WaypointPath* p = path_.get();
    if (!p || p->count() == 0) {
        target_ = 0;
        return;
    }
    const int n = p->count();
    const int at = wrap(index, n);
    transform().setPosition(p->position(at));
    // On the last waypoint of a path that does not loop, the target stays where the object stands,
    // and the next advance() along two or more waypoints ends the route.
    target_ = at + 1 < n ? at + 1 : (loop_ ? 0 : at);
    if (faceMovement_ && target_ != at) {
        // Zero seconds makes face() turn at once, whatever the turn speed.
        face(p->position(target_) - p->position(at), 0);
    }
}

void PathMover::setSpeed(float metresPerSecond) {
    if (!(metresPerSecond >= 0) || !std::isfinite(metresPerSecond)) {
        Log::error("PathMover on {}: speed must not be negative, got {}", gameObject().path(),
                   metresPerSecond);
        return;
    }
    speed_ = metresPerSecond;
}

void PathMover::startMoving() {
    moving_ = true;
}

void PathMover::stopMoving() {
    moving_ = false;
}

void PathMover::fixedUpdate() {
    if (moving_) {
        advance(Time::deltaTime());
    }
}

void PathMover::advance(float seconds) {
    WaypointPath* p = path_.get();
    if (!p || reachedEnd_ || seconds <= 0 || speed_ <= 0) {
        return;
    }
    const int n = p->count();
    if (n < 2) {
        return;
    }
    // Keeps the index valid should the path's count have changed.
    target_ = wrap(target_, n);
    Vector3 position = transform().position();
    float remaining = speed_ * seconds;
    Vector3 heading;
    // Bounded: waypoints on top of each other must not spin this loop forever.
    for (int hops = 0; hops <= n && remaining > 0; ++hops) {
        const Vector3 goal = p->position(target_);
        const Vector3 toGoal = goal - position;
        const float distance = toGoal.magnitude();
        if (distance > remaining) {
            heading = toGoal / distance;
            position += heading * remaining;
            remaining = 0;
            break;
        }
        if (distance > 1e-5f) {
            heading = toGoal / distance;
        }
        position = goal;
        // Leftover distance goes into the next leg: with 5 m to spend and the goal 2 m away, 3 m
        // remain, so corners cost no speed.
        remaining -= distance;
        if (target_ + 1 < n) {
            ++target_;
        } else if (loop_) {
            target_ = 0;
            ++laps_;
        } else {
            reachedEnd_ = true;
            moving_ = false;
            break;
        }
    }
    transform().setPosition(position);
    if (faceMovement_ && heading.sqrMagnitude() > 0) {
        face(heading, seconds);
    }
}

void PathMover::face(const Vector3& direction, float seconds) {
    Vector3 d = direction;
    if (keepUpright_) {
        d.y = 0;
    }
    // With keepUpright_, a vertical leg leaves no ground direction to look along, so the rotation
    // stays as it is.
    if (d.sqrMagnitude() < 1e-10f) {
        return;
    }
    const Quaternion wanted = Quaternion::lookRotation(d.normalized());
    if (turnSpeed_ <= 0 || seconds <= 0) {
        transform().setRotation(wanted);
    } else {
        transform().setRotation(
            Quaternion::rotateTowards(transform().rotation(), wanted, turnSpeed_ * seconds));
    }
}

} // namespace engine
