/*
 * Walks a pedestrian round a route by always keeping one target waypoint, index, and handing its
 * position to the navigation agent. start() finds the route, optionally places the walker one
 * point before its target, and sends it off. Each UpdateInd() call measures the distance and moves
 * the target on at arrival, wrapping to the first point after the last. takar() ends the walk and
 * asks the game controller for a delayed failure.
 */
#include "game/missions/citizenWanders.h"

#include "game/core/gameController.h"
#include "game/missions/MissionNav.h"
#include "game/missions/waypointsC.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshAgent.h"

namespace game {

void citizenWanders::start() {
    engine::Animator* a = gameObject().getComponent<engine::Animator>();
    if (!a) {
        a = gameObject().getComponentInChildren<engine::Animator>();
    }
    anim = engine::Ref<engine::Animator>(a);
    agent = engine::Ref<engine::NavMeshAgent>(gameObject().getComponent<engine::NavMeshAgent>());
    if (anim) {
        anim->setFloat("Speed", Speed - 0.03f);
    }
    if (agent) {
        agent->setSpeed(Speed * offsetToNav);
    }
    waypointsC* routes = waypointsC::instance.get();
    tPoints = engine::Ref<engine::Transform>(routes ? routes->getWaypoints(wayNum) : nullptr);
    // The walker then stays where it is: waypointCount() gives 0, and each later step returns on
    // that.
    if (!tPoints) {
        engine::Log::warning("citizenWanders on \"{}\": no route {} in the route registry", gameObject().name(),
                             wayNum);
    }
    const int n = waypointCount();
    if (directFromPoint && n > 0) {
        if (assignWayNum) {
            // index is the point to walk to and the start is the one before it: assignNum 3 on a
            // 5-point route stands on 2 and heads for 3. Zero or an out-of-range number stands on
            // point 0, also the first target.
            if (assignNum > 0 && assignNum < n) {
                index = assignNum;
                placeAt(index - 1);
            } else {
                index = 0;
                placeAt(0);
            }
        } else if (n > 1) {
            // The lower bound of 1 keeps index - 1 a valid child.
            index = engine::Random::range(1, n);
            placeAt(index - 1);
        } else {
            // A one-point route: there is no point after a start, so stand on it.
            index = 0;
            placeAt(0);
        }
    }
    headForCurrent();
}

void citizenWanders::placeAt(int waypoint) {
    const engine::Vector3 p = tPoints->child(waypoint)->position();
    // An agent in the crowd is moved with it; a warp keeps the two in step.
    if (placedOnMesh(agent.get())) {
        agent->warp(p);
    } else {
        transform().setPosition(p);
    }
}

void citizenWanders::headForCurrent() {
    const int n = waypointCount();
    if (n == 0) {
        return;
    }
    // Wraps the step past the last point, and also catches a scene-set index beyond the route.
    if (index >= n) {
        index = 0;
    }
    if (placedOnMesh(agent.get())) {
        agent->setDestination(tPoints->child(index)->position());
    }
}

void citizenWanders::UpdateInd() {
    // Without a route there is nothing to walk to.
    if (waypointCount() == 0) {
        return;
    }
    if (index >= waypointCount()) {
        index = 0;
    }
    distance = engine::Vector3::distance(transform().position(), tPoints->child(index)->position());
    // With the defaults arrival counts below 0.5 + 0.3 = 0.8 m, measured in a straight line that
    // includes height.
    if (distance < radDist + ArrivalSlack) {
        index += 1;
        headForCurrent();
    }
}

void citizenWanders::takar() {
    // Several contacts may report the same hit; only the first lifts the body and requests the
    // failure.
    if (once) {
        return;
    }
    once = true;
    transform().setPosition(transform().position() + engine::Vector3(0, 1, 0));
    // The agent is switched off so it no longer drives the object.
    if (agent) {
        agent->setEnabled(false);
    }
    setEnabled(false);
    if (anim) {
        anim->play("hit");
    }
    if (gameController* gc = gameController::instance.get()) {
        gc->delayGameOver(FailDelay, FailText);
    }
}

} // namespace game
