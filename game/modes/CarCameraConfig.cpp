/*
 * Derives follow-camera settings from the size of the car's meshes and halts the car at its finish
 * trigger. On awake the measured box gives the distance and height, which are only stored;
 * SetCameraSettings is what copies them to the rig. Entering a collider tagged "Finish" takes
 * control from the car and starts the delayed cutscene close.
 */
#include "game/modes/CarCameraConfig.h"

#include "game/core/gameUIController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/vehicles/AiCarController.h"
#include "engine/vehicles/CarCameraRig.h"
#include "engine/vehicles/CarController.h"

#include <algorithm>
#include <optional>

namespace game {

namespace {

void enclose(std::optional<engine::Bounds>& box, const engine::Transform& t, const engine::Mesh& mesh) {
    const engine::Vector3 lo = mesh.boundsMin();
    const engine::Vector3 hi = mesh.boundsMax();
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of `corner` picks low or high on one axis: 5 is binary 101, giving hi.x, lo.y,
        // hi.z. All eight are needed because a rotated mesh can have its world extremes at any
        // corner.
        const engine::Vector3 local{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
        const engine::Vector3 p = t.transformPoint(local);
        if (!box) {
            // The first point starts a zero-size box, so the world origin is not pulled into the
            // bounds.
            box = engine::Bounds{p, {0, 0, 0}};
            continue;
        }
        const engine::Vector3 mn = engine::Vector3::min(box->min(), p);
        const engine::Vector3 mx = engine::Vector3::max(box->max(), p);
        box->center = (mn + mx) * 0.5f;
        box->extents = (mx - mn) * 0.5f;
    }
}

} // namespace

void CarCameraConfig::awake() {
    if (automatic) {
        // The box is aligned to the world axes, so the car is measured unrotated; otherwise its
        // heading would change the extents.
        const engine::Quaternion kept = transform().rotation();
        transform().setRotation(engine::Quaternion::identity());
        const float e = MaxBoundsExtent(transform());
        // A half-extent of 2.5 gives distance 3 and height 1.25; below 2 the height stays at 1.
        distance = e * 1.2f;
        height = std::max(e * 0.5f, 1.0f);
        transform().setRotation(kept);
    }
    if (search) {
        if (auto* rig = engine::findObjectOfType<engine::CarCameraRig>()) {
            rig->setPlayerCar(&transform());
        }
    }
}

float CarCameraConfig::MaxBoundsExtent(engine::Transform& obj) {
    std::optional<engine::Bounds> box;
    for (auto* r : obj.gameObject().getComponentsInChildren<engine::MeshRenderer>()) {
        if (r->mesh()) {
            enclose(box, r->transform(), *r->mesh());
        }
    }
    for (auto* r : obj.gameObject().getComponentsInChildren<engine::SkinnedMeshRenderer>()) {
        if (r->mesh()) {
            enclose(box, r->transform(), *r->mesh());
        }
    }
    // Without any mesh the extents are zero, so awake ends up with distance 0 and height 1.
    combinedBounds = box.value_or(engine::Bounds{obj.position(), {0, 0, 0}});
    const engine::Vector3 e = combinedBounds.extents;
    return std::max({e.x, e.y, e.z});
}

void CarCameraConfig::SetCameraSettings() {
    if (auto* rig = engine::findObjectOfType<engine::CarCameraRig>()) {
        rig->setDistance(distance);
        rig->setHeight(height);
    }
}

void CarCameraConfig::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& go = other.gameObject();
    if (go.compareTag("carChk")) {
        go.setActive(false);
        return;
    }
    if (!go.compareTag("Finish")) {
        return;
    }
    if (auto* car = getComponent<engine::CarController>()) {
        car->setCanControl(false);
        car->setBrakeTorque(100000);
    }
    if (auto* body = getComponent<engine::Rigidbody>()) {
        body->setIsKinematic(true);
    }
    if (auto* ai = getComponent<engine::AiCarController>()) {
        ai->setEnabled(false);
    }
    startSequence(closeCutscene());
}

engine::Sequence CarCameraConfig::closeCutscene() {
    co_await engine::wait(2.5f);
    // Checked after the wait, since the controller can change during those seconds.
    if (gameUIController::instance) {
        gameUIController::instance->startingCutsceneClose();
    }
}

} // namespace game
