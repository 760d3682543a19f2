/*
 * Lays a line of footprints by sending a navigation agent from a start to an end and marking its
 * position at intervals. Each way of starting picks an agent, switches it off, clears the old
 * trail and hands over to beginWalk, which places the agent, sends it off and starts the placement
 * sequence. Update ends the walk near endPos, leaving the prints visible. navAgent, index and
 * walking_ describe the current trail, so a new start replaces the one before it.
 */
#include "game/missions/footsteps_agent.h"

#include "game/core/statics_.h"
#include "game/missions/MissionNav.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Sequence.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"

#include <cmath>

namespace game {

namespace {
const engine::StaticState::Registration registration{"footsteps_agent",
                                                     [] { footsteps_agent::instance.reset(); }};
} // namespace

void footsteps_agent::awake() {
    instance = this;
}

void footsteps_agent::onDestroy() {
    // Another component may have taken over instance since; then it must stay.
    if (instance.get() == this) {
        instance.reset();
    }
}

// Only height is compared, which picks the agent on the right storey: for a start at height 3, an
// agent at 4 (1 away) beats one at 0 (3 away), however far off it is sideways. The choice becomes
// navAgent, and null is returned only when the list has no live agent.
engine::NavMeshAgent* footsteps_agent::assignAgent(const engine::Vector3& pos) {
    float best = StartSearch;
    engine::NavMeshAgent* chosen = nullptr;
    for (const auto& agent : listAgents) {
        if (!agent) {
            continue;
        }
        const float d = std::abs(agent->transform().position().y - pos.y);
        // Ties keep the earlier agent.
        if (d < best) {
            best = d;
            chosen = agent.get();
        }
    }
    if (!chosen) {
        // None within the search height: the nearest one still walks, rather than none.
        float nearest = 0;
        for (const auto& agent : listAgents) {
            if (!agent) {
                continue;
            }
            const float d = std::abs(agent->transform().position().y - pos.y);
            // The test on chosen lets the first live agent in whatever its distance, so nearest
            // needs no starting limit.
            if (!chosen || d < nearest) {
                nearest = d;
                chosen = agent.get();
            }
        }
        if (chosen) {
            engine::Log::warning("footsteps_agent on \"{}\": no agent within {} m of the trail start's height; "
                                 "using \"{}\", {} m away",
                                 gameObject().name(), StartSearch, chosen->gameObject().name(), nearest);
        } else {
            engine::Log::error("footsteps_agent on \"{}\": listAgents holds no agent, no trail is laid",
                               gameObject().name());
        }
    }
    navAgent = engine::Ref<engine::NavMeshAgent>(chosen);
    if (placedOnMesh(chosen)) {
        chosen->setIsStopped(true);
    }
    return chosen;
}

// Needs navAgent to be set. Callers have switched the agent off, so it is moved first and wakes at
// the new position; raise puts it one unit above the start.
void footsteps_agent::beginWalk(const engine::Vector3& from, bool raise) {
    engine::GameObject& go = navAgent->gameObject();
    go.transform().setPosition(raise ? from + engine::Vector3(0, 1, 0) : from);
    go.setActive(true);
    if (!endPos) {
        engine::Log::error("footsteps_agent on \"{}\": endPos is not set, no trail is laid", gameObject().name());
        return;
    }
    if (placedOnMesh(navAgent.get())) {
        navAgent->setIsStopped(false);
        navAgent->setDestination(endPos->position());
    }
    // Set only once endPos is known, because update measures arrival against it.
    walking_ = true;
    startSequence("placement", placement());
}

void footsteps_agent::letsStart123() {
    engine::Time::setTimeScale(0);
    index = 0;
    // Runs before assignAgent replaces navAgent, so the agent of the previous trail is the one
    // that gets stopped.
    undoAllFoots();
    const engine::Vector3 from = startPos ? startPos->position() : transform().position();
    if (!assignAgent(from)) {
        // Without this the early return would leave the game frozen at time scale 0.
        engine::Time::setTimeScale(1);
        return;
    }
    navAgent->gameObject().setActive(false);
    if (startPos) {
        beginWalk(startPos->position(), true);
    } else {
        // With no start transform the agent sets off from where it already stands; its height was
        // matched to this component's own position.
        beginWalk(navAgent->transform().position(), false);
    }
    // The call always leaves the game running at normal speed.
    engine::Time::setTimeScale(1);
}

void footsteps_agent::letsStart123(const engine::Vector3& start, const engine::Vector3& end) {
    startTrail(start, end);
}

void footsteps_agent::letsStart(const engine::Vector3& end) {
    engine::GameObject* player = statics_::currentPlayer.get();
    if (!player) {
        // Nothing says where the player is, so there is no trail to lay.
        return;
    }
    if (startPos) {
        startPos->setPosition(player->transform().position() + offsetPlayerPosition);
    }
    // Works without startPos too: the same point is then computed straight from the player.
    const engine::Vector3 from = startPos ? startPos->position() : player->transform().position() + offsetPlayerPosition;
    startTrail(from, end);
}

void footsteps_agent::startTrail(const engine::Vector3& from, const engine::Vector3& end) {
    if (!assignAgent(from)) {
        return;
    }
    navAgent->gameObject().setActive(false);
    // Moves the shared end transform itself. If there is none, beginWalk logs the error and no
    // print is laid.
    if (endPos) {
        endPos->setPosition(end);
    }
    index = 0;
    undoAllFoots();
    // The agent has to drive its own transform, since the prints copy position and rotation from
    // there.
    navAgent->setUpdatePosition(true);
    navAgent->setUpdateRotation(true);
    navAgent->setUpdateUpAxis(true);
    beginWalk(from, false);
}

void footsteps_agent::letsStartAt(engine::Transform* end) {
    if (end) {
        letsStart(end->position());
    }
}

void footsteps_agent::goToThisTransform123(engine::Transform* TT) {
    // The end is bound at once, but the start only after GT5's sequence has seen gameplay begin;
    // no walk starts here.
    endPos = engine::Ref<engine::Transform>(TT);
    gameObject().sendMessage("GT5", engine::SendOption::DontRequireReceiver);
}

void footsteps_agent::GT5() {
    startSequence("bind", bindStart());
}

engine::Sequence footsteps_agent::bindStart() {
    // The player is read only after the wait, so the one current at that moment is bound. An
    // undoAllFoots call in the meantime cancels the wait along with the other sequences.
    co_await engine::waitUntil([] { return statics_::GAMEPLAY_STARTED; });
    if (engine::GameObject* player = statics_::currentPlayer.get()) {
        startPos = engine::Ref<engine::Transform>(&player->transform());
    }
}

void footsteps_agent::setSpeed(float spd) {
    // Applies to the agent in use; an agent chosen later keeps its own speed.
    if (navAgent) {
        navAgent->setSpeed(spd);
    }
}

void footsteps_agent::undoAllFoots() {
    if (placedOnMesh(navAgent.get())) {
        navAgent->setIsStopped(true);
    }
    walking_ = false;
    // Ends the placement loop, which has no exit of its own.
    stopAllSequences();
    if (!binFoots) {
        return;
    }
    // Prints are hidden rather than destroyed, so placeFootprint can reuse them from index 0.
    for (engine::Transform* child : binFoots->children()) {
        child->gameObject().setActive(false);
    }
}

engine::Sequence footsteps_agent::placement() {
    while (true) {
        // Waiting first means the first print appears timeF seconds into the walk, not on the
        // start point.
        co_await engine::wait(timeF);
        placeFootprint();
    }
}

void footsteps_agent::placeFootprint() {
    if (!navAgent || !binFoots) {
        return;
    }
    const engine::Vector3 at = navAgent->transform().position();
    const engine::Quaternion facing = navAgent->transform().rotation();
    // With 10 children, prints 0 to 9 reuse them; print 10 is a copy added under binFoots, so the
    // next long trail finds 11.
    if (index < binFoots->childCount()) {
        engine::GameObject& foot = binFoots->child(index)->gameObject();
        foot.setActive(true);
        foot.transform().setPosition(at);
        foot.transform().setRotation(facing);
    } else if (footTemplate) {
        // The template usually sits hidden in the scene; its copies show.
        engine::instantiate(*footTemplate, at, facing, binFoots.get()).setActive(true);
    }
    index += 1;
}

void footsteps_agent::update() {
    if (!walking_ || !navAgent || !endPos) {
        return;
    }
    // The end counts as reached within ArrivalDistance, so the agent need not stand exactly on a
    // point that may lie off the mesh.
    if (engine::Vector3::distance(navAgent->transform().position(), endPos->position()) < ArrivalDistance) {
        if (placedOnMesh(navAgent.get())) {
            navAgent->setIsStopped(true);
        }
        walking_ = false;
        stopAllSequences();
    }
}

int footsteps_agent::visibleFootprints() const {
    int n = 0;
    if (binFoots) {
        for (const engine::Transform* child : binFoots->children()) {
            n += child->gameObject().activeSelf() ? 1 : 0;
        }
    }
    return n;
}

} // namespace game
