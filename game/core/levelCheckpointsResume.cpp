/*
 * Sets up one level's route at awake and then moves a single trigger object along it. awake
 * settles the level number first and fills currLD next, because the steps after it read one or the
 * other. From then on index holds the checkpoint where the trigger waits, and triggered advances
 * it and lets placingTrigger apply it. The number of the passed checkpoint is kept in statics_,
 * outside the component, so resumeFromPoint can pick it up in a later instance.
 */
#include "game/core/levelCheckpointsResume.h"

#include "game/core/playerPrefz.h"
#include "game/core/statics_.h"
#include "game/modes/groundSnap.h"

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>

namespace game {

namespace {
const engine::StaticState::Registration registration{"levelCheckpointsResume",
                                                     [] { levelCheckpointsResume::instance.reset(); }};
} // namespace

void levelCheckpointsResume::awake() {
    instance = this;
    if (levelNumber == 0) {
        // A profile that never chose a level plays level 1, as the level controller does.
        levelNumber = std::max(playerPrefz::getCurrentLevel(1), 1);
    }
    engine::Transform& own = transform();
    for (int i = 0; i < own.childCount(); ++i) {
        // Levels count from 1 and children from 0, so level 3 shows child 2.
        own.child(i)->gameObject().setActive(i == levelNumber - 1);
    }
    currLD = own.child(levelNumber - 1);
    // Setup carries on without a route: checkpointCount() is then 0, so the moving trigger is
    // hidden and a resume returns early.
    if (!currLD) {
        engine::Log::error("levelCheckpointsResume on {}: no route for level {} ({} routes)", gameObject().path(),
                           levelNumber, own.childCount());
    }
    levelsTransformsFunc();
    disableMeshes();
    placingTrigger();
    placingFinalTrigger();
    if (statics_::bmx_continueFromCP || ts_resumeFromVideo) {
        engine::Log::info("continue1");
        resumeFromPoint();
    }
}

void levelCheckpointsResume::onDestroy() {
    // awake replaces instance without a check, so a newer object may already be there and must not
    // be cleared by the old one.
    if (instance.get() == this) {
        instance.reset();
    }
}

int levelCheckpointsResume::checkpointCount() const {
    return currLD ? currLD->childCount() : 0;
}

void levelCheckpointsResume::levelsTransformsFunc() {
    if (engine::Transform* levels = levelsTransforms.get()) {
        for (int i = 0; i < levels->childCount(); ++i) {
            levels->child(i)->gameObject().setActive(i == levelNumber - 1);
        }
    }
}

void levelCheckpointsResume::disableMeshes() {
    if (!currLD) {
        return;
    }
    for (auto* r : currLD->gameObject().getComponentsInChildren<engine::MeshRenderer>(true)) {
        r->setEnabled(false);
    }
    for (auto* r : currLD->gameObject().getComponentsInChildren<engine::SkinnedMeshRenderer>(true)) {
        r->setEnabled(false);
    }
}

void levelCheckpointsResume::placingTrigger() {
    // The last checkpoint is the finish and has its own trigger, so the moving one serves 0 to
    // count - 2. With 5 checkpoints, index 4 hides it and goes back to 0.
    if (index >= checkpointCount() - 1) {
        index = 0;
        if (TriggerObject) {
            TriggerObject->setActive(false);
        }
    }
    if (TriggerObject && currLD) {
        if (engine::Transform* point = currLD->child(index)) {
            TriggerObject->transform().setPosition(point->position());
        }
    }
}

void levelCheckpointsResume::placingFinalTrigger() {
    const int n = checkpointCount();
    // n > 0 also proves that currLD is set.
    if (finalTrigObject && n > 0) {
        finalTrigObject->transform().setPosition(currLD->child(n - 1)->position());
    }
}

void levelCheckpointsResume::triggered(engine::Collider*) {
    if (as_trigger) {
        as_trigger->play();
    }
    // Saved before the increment, so it names the checkpoint just passed: at index 2 it stores 2
    // and the trigger moves on to 3.
    statics_::bmx_checkpointNumber = index;
    index += 1;
    placingTrigger();
    engine::Log::info("checkpoint passed, next {}", index);
}

void levelCheckpointsResume::resumeFromPoint() {
    int p = 0;
    if (ts_resumeFromVideo) {
        p = ts_checkPointNumber;
    } else {
        p = statics_::bmx_checkpointNumber;
        ts_checkPointNumber = p;
    }
    // Also returns when there is no route, which keeps the currLD access below valid.
    if (p < 0 || p >= checkpointCount()) {
        return;
    }
    engine::Log::info("continue2");
    engine::Log::info("resumed at checkpoint {}", p);
    if (cycleMan) {
        cycleMan->setPosition(currLD->child(p)->position());
    }
    // The trigger waits one past the resumed checkpoint. Of 5, p = 1 gives index 2, while p = 3
    // gives 4, the finish, so placingTrigger hides the trigger.
    index = p + 1;
    placingTrigger();
}

void levelCheckpointsResume::editorSnap() {
    if (!toSnapRootParent) {
        return;
    }
    engine::Log::info("{}", snapMeshesToGround(*toSnapRootParent));
}

} // namespace game
