/*
 * Keeps a camera behind a car, with all the work done in place, which runs once per lateUpdate and
 * on snap. It eases a stored yaw and height toward the car's, builds the camera position from
 * them, shortens that position if something solid is in the way, then turns the camera to the
 * focus point above the car. The car followed last is remembered so that a different one is
 * recognised and placed without easing.
 */
#include "engine/vehicles/CarCameraRig.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/Heading.h"

#include <cmath>

namespace engine {

namespace {

// Fraction of the way to close this frame for a damping rate.
float follow(float rate, float seconds) {
    // At rate 3 a frame of 0.02 s closes 6% of the gap. The clamp keeps a long frame from
    // overshooting the target.
    return rate <= 0 ? 1.0f : Mathf::clamp01(rate * seconds);
}

} // namespace

void CarCameraRig::setPlayerCar(Transform* car) {
    playerCar_ = car;
}

void CarCameraRig::setPlayerCarObject(GameObject* car) {
    playerCar_ = car ? &car->transform() : nullptr;
}

CarController* CarCameraRig::playerCarController() const {
    Transform* car = playerCar_.get();
    return car ? car->gameObject().getComponent<CarController>() : nullptr;
}

void CarCameraRig::setDistance(float metres) {
    // Written as a negated comparison so that NaN is refused too; the old distance then stays.
    if (!(metres >= 0) || !std::isfinite(metres)) {
        Log::error("CarCameraRig on {}: distance must not be negative, got {}", gameObject().path(), metres);
        return;
    }
    distance_ = metres;
}

void CarCameraRig::setHeight(float metres) {
    if (!std::isfinite(metres)) {
        Log::error("CarCameraRig on {}: height must be finite, got {}", gameObject().path(), metres);
        return;
    }
    height_ = metres;
}

// Forgetting the followed car makes place take its new-car branch, which sets yaw and height
// directly, so the zero time step does no harm.
void CarCameraRig::snap() {
    followed_ = nullptr;
    place(0);
}

void CarCameraRig::lateUpdate() {
    place(Time::deltaTime());
}

void CarCameraRig::place(float seconds) {
    Transform* car = playerCar_.get();
    // The camera stays where it is without a car, and the next car is placed at once.
    if (!car) {
        followed_ = nullptr;
        return;
    }
    const Vector3 carPosition = car->position();
    const float wantedYaw = headingOf(*car);
    const float wantedHeight = carPosition.y + height_;
    if (followed_.get() != car) {
        followed_ = car;
        yaw_ = wantedYaw;
        cameraHeight_ = wantedHeight;
    } else {
        yaw_ = Mathf::lerpAngle(yaw_, wantedYaw, follow(rotationDamping_, seconds));
        cameraHeight_ = Mathf::lerp(cameraHeight_, wantedHeight, follow(heightDamping_, seconds));
    }
    const Vector3 behind = Quaternion::euler(0, yaw_, 0) * Vector3::back();
    Vector3 position = carPosition + behind * distance_;
    // The height comes from the eased value alone, so bumps under the car reach the camera
    // softened.
    position.y = cameraHeight_;
    const Vector3 focus = carPosition + Vector3::up() * lookAtHeight_;

    if (collisionMask_.value != LayerMask::Nothing) {
        const Vector3 toCamera = position - focus;
        const float length = toCamera.magnitude();
        if (length > 1e-3f) {
            const Vector3 dir = toCamera / length;
            const Rigidbody* own = car->gameObject().getComponentInParent<Rigidbody>();
            Vector3 origin = focus;
            float left = length;
            // Steps past the car's own colliders; a few hops at most.
            for (int hop = 0; hop < 4 && left > 0; ++hop) {
                auto hit =
                    Physics::raycast(origin, dir, left, collisionMask_, QueryTriggerInteraction::Ignore);
                if (!hit) {
                    break;
                }
                const Rigidbody* body = hit->collider ? hit->collider->attachedRigidbody() : nullptr;
                if (own && body == own) {
                    // The extra 5 cm starts the next ray beyond the surface just hit. A hit at 0.8
                    // m on a 6 m line leaves 5.15 m to search.
                    const float skip = hit->distance + 0.05f;
                    origin += dir * skip;
                    left -= skip;
                    continue;
                }
                // Only this frame's position is pulled in; the eased yaw and height are untouched,
                // so the camera returns to full distance as soon as the line is clear.
                position = hit->point - dir * 0.2f;
                break;
            }
        }
    }
    transform().setPosition(position);
    // With camera and focus at the same point there is no direction to look in, so the last
    // rotation is kept.
    if ((focus - position).sqrMagnitude() > 1e-8f) {
        transform().lookAt(focus);
    }
}

} // namespace engine
