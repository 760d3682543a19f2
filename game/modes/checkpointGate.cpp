/*
 * Handles the rider's entry into a trigger in one of two roles chosen by `finish`, and keeps the
 * progress label. Both read the shared levelCheckpointsResume instance.
 */
#include "game/modes/checkpointGate.h"

#include "game/core/levelCheckpointsResume.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <string>

namespace game {

void checkpointGate::onTriggerEnter(engine::Collider& other) {
    // The tag may sit on the collider or on the rigid body it belongs to, so untagged child
    // colliders count too.
    if (!other.compareTag("Player") && !(other.attachedRigidbody() && other.attachedRigidbody()->compareTag("Player"))) {
        return;
    }
    levelCheckpointsResume* route = levelCheckpointsResume::instance.get();
    if (!finish) {
        if (route) {
            route->triggered(&other);
        }
        return;
    }
    if (finished_) {
        return;
    }
    if (route && route->TriggerObject && route->TriggerObject->activeSelf()) {
        engine::Log::info("finish reached with checkpoint {} still ahead", route->index);
        return;
    }
    // Latched before the event, so further colliders of the same rider do not raise it again.
    finished_ = true;
    engine::Log::info("finish reached");
    onFinish.invoke();
}

void checkpointGate::update() {
    levelCheckpointsResume* route = levelCheckpointsResume::instance.get();
    if (!progressText || !route || !route->currLD) {
        return;
    }
    // One child is left out of the count: 6 children give 5 checkpoints.
    const int checkpoints = std::max(route->currLD->childCount() - 1, 0);
    const bool allPassed = route->TriggerObject && !route->TriggerObject->activeSelf();
    const int passed = allPassed ? checkpoints : std::min(route->index, checkpoints);
    progressText->setText(std::to_string(passed) + "/" + std::to_string(checkpoints));
}

} // namespace game
