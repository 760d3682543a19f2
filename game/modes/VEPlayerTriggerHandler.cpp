/*
 * Finds a door with a sphere cast and swings it open over many updates. The cast fills
 * currentDoorZ, FunctionDoorZ takes it over as doorOBJ with its start and end angles, and
 * HandleDoorRotation moves it on the following updates. opendoorCALL is the lock between them:
 * cleared when a door is taken, set again when its swing ends. The swing back has its own state,
 * prepared by recover_1 and started later by recover_2.
 */
#include "game/modes/VEPlayerTriggerHandler.h"

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace game {

namespace {
const engine::StaticState::Registration registration{"VEPlayerTriggerHandler", [] {
                                                         VEPlayerTriggerHandler::instance.reset();
                                                         VEPlayerTriggerHandler::onPlayerRached = nullptr;
                                                     }};

// Euler angles blended as plain numbers, component by component (a yaw of 350 toward 80 turns the
// long way round, as the door's own angles say).
engine::Vector3 lerpAngles(const engine::Vector3& a, const engine::Vector3& b, float t) {
    return {engine::Mathf::lerpUnclamped(a.x, b.x, t), engine::Mathf::lerpUnclamped(a.y, b.y, t),
            engine::Mathf::lerpUnclamped(a.z, b.z, t)};
}
} // namespace

void VEPlayerTriggerHandler::awake() {
    instance = this;
}

void VEPlayerTriggerHandler::onDestroy() {
    // An instance that was already replaced by a later awake must not clear the newer one.
    if (instance.get() == this) {
        instance.reset();
    }
}

void VEPlayerTriggerHandler::update() {
    if (doorOBJ && localBool) {
        HandleDoorRotation();
    }
    if (bClose) {
        HandleDoorRotation_close();
    }
    const engine::Transform& self = transform();
    // Runs after the swing code, so a door taken here first moves on the next update.
    if (auto hit = engine::Physics::sphereCast(self.position(), raydiex, self.forward(), CastDistance, layerD)) {
        hitD = *hit;
        currentDoorZ = &hit->collider->transform();
        FunctionDoorZ();
    } else {
        currentDoorZ.reset();
    }
}

void VEPlayerTriggerHandler::FunctionDoorZ() {
    if (!currentDoorZ || !opendoorCALL) {
        return;
    }
    doorLerp = 0;
    engine::Log::info("DoorSwitch");
    opendoorCALL = false;
    localBool = true;
    doorOBJ = currentDoorZ;
    // The swing blends from these stored angles rather than the door's current ones, which keeps
    // its steps even.
    storeR = doorOBJ->localEulerAngles();
    directionBool = false;
    currentY = storeR.y;
    startAngle = {storeR.x, 0, storeR.z};
    openAngle = {storeR.x, OpenYaw, storeR.z};
}

void VEPlayerTriggerHandler::HandleDoorRotation() {
    // Tested before stepping: 75 steps reach 0.975, the 76th reaches 0.988 and the next call ends
    // the swing. A door that began at yaw 0 comes to rest near 79 degrees.
    if (doorLerp >= LerpDone) {
        localBool = false;
        doorLerp = 0;
        opendoorCALL = true;
        return;
    }
    doorLerp += LerpStep;
    doorOBJ->setLocalEulerAngles(lerpAngles(storeR, directionBool ? startAngle : openAngle, doorLerp));
}

void VEPlayerTriggerHandler::HandleDoorRotation_close() {
    timeClose += engine::Time::deltaTime();
    if (timeClose >= CloseSeconds) {
        timeClose = 0;
        bClose = false;
        tempDr.reset();
        return;
    }
    if (tempDr) {
        // Each frame covers only a fraction of the remaining turn, so it is the CloseSeconds timer
        // that ends the movement.
        tempDr->setLocalEulerAngles(
            engine::Vector3::slerp(tempDr->localEulerAngles(), tempVR, engine::Time::deltaTime() * SmoothRotation));
    }
}

void VEPlayerTriggerHandler::recover_1(engine::Transform* door) {
    tempDr = door;
    // Copied because storeR is overwritten as soon as another door is taken.
    tempVR = storeR;
    invoke("recover_2", RecoverDelay);
}

void VEPlayerTriggerHandler::recover_2() {
    if (tempDr) {
        bClose = true;
    }
}

} // namespace game
