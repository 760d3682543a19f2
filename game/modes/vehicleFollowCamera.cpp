/*
 * Places the camera once per late update in one of two ways, chosen by Switch: 0 follows behind
 * the target, 1 and up glides to a view point. The slots of cameraSwitchView are filled by start
 * from the target's hierarchy, so the list's length is set beforehand and only its contents are
 * found here. In follow mode the variant's followPose sets the rotation first, and the position is
 * then derived from that rotation and a ray cast. The view and the yaw velocity persist between
 * frames.
 */
#include "game/modes/vehicleFollowCamera.h"

#include "game/core/playerPrefz.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Preferences.h"

#include <cmath>

namespace game {

namespace {

int storedVehicleNo() {
    return engine::Preferences::getInt(playerPrefz::stored("VehicleNo"), 0);
}

} // namespace

void vehicleFollowCamera::awake() {
    if (readsVehicleNo()) {
        vehicleNo = storedVehicleNo();
    }
}

void vehicleFollowCamera::start() {
    // Read a second time so that a choice stored between awake and start is picked up.
    if (readsVehicleNo()) {
        vehicleNo = storedVehicleNo();
    }
    if (cameraSwitchView.empty()) {
        return;
    }
    engine::Transform* car = target.get();
    engine::Transform* views = car ? car->child(1) : nullptr;
    for (std::size_t i = 0; i < cameraSwitchView.size(); ++i) {
        engine::Transform* view = views ? views->child(static_cast<int>(i)) : nullptr;
        if (!view) {
            engine::Log::error("{} on {}: the target needs {} view points under its second child, found {}",
                               type().name(), gameObject().path(), cameraSwitchView.size(),
                               views ? views->childCount() : 0);
            // Later slots keep what they held; lateUpdate leaves the camera still when the chosen
            // slot is empty.
            break;
        }
        cameraSwitchView[i] = view;
    }
}

void vehicleFollowCamera::CameraSwitch() {
    Switch += 1;
    // The size itself is a valid view, since view k uses slot k - 1. With two view points Switch
    // runs 0, 1, 2, and 3 wraps to 0.
    if (Switch > static_cast<int>(cameraSwitchView.size())) {
        Switch = 0;
    }
    applyRotationSmooth();
}

void vehicleFollowCamera::CameraSwitch(int number) {
    Switch = number;
    applyRotationSmooth();
}

void vehicleFollowCamera::applyRotationSmooth() {
    // Only view point 2 of vehicle 0 turns faster: at 0.02 s per frame it closes 0.06 of the angle
    // instead of 0.028.
    rotationSmooth = (vehicleNo == 0 && Switch == 2) ? 3.0f : 1.4f;
}

float vehicleFollowCamera::AdjustLineOfSight(engine::Vector3 origin, engine::Vector3 direction) const {
    if (lineOfSightMask.value == engine::LayerMask::Nothing) {
        return distance;
    }
    // Triggers are ignored, so checkpoint-like volumes do not pull the camera in.
    if (auto hit = engine::Physics::raycast(origin, direction, distance, lineOfSightMask,
                                            engine::QueryTriggerInteraction::Ignore)) {
        return hit->distance;
    }
    return distance;
}

void vehicleFollowCamera::turnBehind(float pitch, float yRotation, float seconds) {
    const float current = transform().eulerAngles().y;
    const float wanted = target->eulerAngles().y + yRotation;
    const float yaw = smoothDampAngle(current, wanted, yVelocity, smooth, seconds);
    transform().setEulerAngles({pitch, yaw, 0});
}

// From 350 toward 10 the difference is +20, so the damping aims at 370 and not back through 340
// degrees. `velocity` is updated in place and has to survive until the next call.
float vehicleFollowCamera::smoothDampAngle(float current, float wanted, float& velocity, float smoothTime,
                                           float seconds) {
    // Damp toward the nearest equivalent of `wanted`, so a heading across 0/360 turns the short way.
    const float near = current + engine::Mathf::deltaAngle(current, wanted);
    return engine::Mathf::smoothDamp(current, near, velocity, smoothTime, engine::Mathf::Infinity, seconds);
}

void vehicleFollowCamera::lateUpdate() {
    if (engine::Input::getKeyDown(engine::KeyCode::R)) {
        engine::SceneManager::loadScene(engine::SceneManager::activeSceneIndex());
    }
    if (engine::Input::getKeyDown(engine::KeyCode::C)) {
        Switch += 1;
        if (Switch > static_cast<int>(cameraSwitchView.size())) {
            Switch = 0;
        }
    }
    engine::Transform* car = target.get();
    if (!car) {
        return;
    }
    const float seconds = engine::Time::deltaTime();
    if (Switch >= 1 && Switch <= static_cast<int>(cameraSwitchView.size())) {
        engine::Transform* view = cameraSwitchView[static_cast<std::size_t>(Switch - 1)].get();
        if (!view) {
            return;
        }
        const engine::Vector3 here = transform().position();
        // Position moves at a constant 5.2 units per second and stops at the view point, while
        // rotation eases by a share of what remains.
        transform().setPosition(engine::Vector3::moveTowards(here, view->position(), 5.2f * seconds));
        transform().setRotation(
            engine::Quaternion::lerp(transform().rotation(), view->rotation(), rotationSmooth * seconds));
        return;
    }
    // Must come before the direction is computed, because it sets the rotation read there.
    const float height = followPose(seconds);
    const engine::Vector3 direction = transform().rotation() * (-engine::Vector3::forward());
    const engine::Vector3 origin = car->position() + engine::Vector3{0, height, 0};
    const float d = AdjustLineOfSight(origin, direction);
    // The camera sits straight back from a point `height` above the car, so it looks at that point
    // at whatever distance the ray allows.
    transform().setPosition(origin + direction * d);
}

} // namespace game
