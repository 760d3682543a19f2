/*
 * Switches a car between driving and flying and steers it in the air. update keeps the energy and
 * the mode, and passes its switches to actState, which sets collisions, wings and the starting
 * height. fixedUpdate drives the body only while airMod is set, and relies on the groundY_ that
 * actState stored at take-off.
 */
#include "game/modes/airMode.h"

#include "engine/anim/Tween.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace game {

void airMode::update() {
    if (flyBar) {
        flyBar->setFillAmount(flyModPower);
    }
    // The energy test also applies to landing: at 0.095 or less a press does nothing, and the
    // flight goes on until the drain ends it below 0.05.
    if (engine::Input::getButtonDown("fly") && time > maxTime && flyModPower > MinEnergyToFly) {
        time = 0;
        airMod = !airMod;
        actState(airMod);
    }
    time += engine::Time::deltaTime();
    if (airMod) {
        // Counted per frame, not per second: at the default rate a full bar lasts about 634
        // frames, some 10.6 seconds at 60 frames a second.
        flyModPower -= flyBar_decreaseRate;
        if (flyModPower < LandBelow && time > maxTime) {
            airMod = false;
            actState(false);
        }
    } else {
        flyModPower += flyBar_increaseRate;
    }
    flyModPower = std::clamp(flyModPower, 0.0f, 1.0f);
}

void airMode::actState(bool val) {
    engine::Physics::ignoreLayerCollision(VehicleLayer, FlyOverLayer, val);
    if (wingColliders) {
        wingColliders->setActive(val);
    }
    if (val) {
        groundY_ = transform().position().y;
    }
    if (toCarryOut_GO) {
        const engine::Vector3 to = val ? locUp : locDown;
        engine::Tween::moveTo(*toCarryOut_GO, {{"position", to}, {"time", timeToTrans}, {"isLocal", true},
                                               {"easetype", "linear"}});
    }
    if (toScale_GO) {
        engine::Tween::scaleTo(*toScale_GO, {{"scale", val ? sclUp : sclDown}, {"time", timeToTrans},
                                             {"easetype", "linear"}});
    }
}

void airMode::fixedUpdate() {
    if (!airMod) {
        return;
    }
    auto* body = getComponent<engine::Rigidbody>();
    if (!body || body->isKinematic()) {
        return;
    }
    const float dt = engine::Time::deltaTime();
    engine::Transform& t = transform();
    // Level wings, heading turned by the stick.
    const float yaw = t.eulerAngles().y + engine::Input::getAxis("Horizontal") * turnRate * dt;
    t.setRotation(engine::Quaternion::euler(engine::Vector3(0, yaw, 0)));
    const engine::Vector3 forward = t.forward();
    const engine::Vector3 v = body->velocity();
    // Only speed along the heading is kept, so sideways drift is dropped. With flySpeed 22, a
    // speed of 10 becomes 22 and 30 stays 30.
    const float along = std::max(v.x * forward.x + v.z * forward.z, flySpeed);
    // The stick moves the held height.
    groundY_ += engine::Input::getAxis("Vertical") * climbRate * dt;
    const float wanted = groundY_ + flyHeight;
    // Climb speed follows the height error: 2 m too low gives 3 m/s, and from 4 m on the default
    // climbRate of 6 caps it.
    const float climb = std::clamp((wanted - t.position().y) * 1.5f, -climbRate, climbRate);
    body->setVelocity(engine::Vector3(forward.x * along, climb, forward.z * along));
    body->setAngularVelocity(engine::Vector3(0, 0, 0));
}

void airMode::onDisable() {
    if (airMod) {
        airMod = false;
        // The ignored layer pair belongs to the physics world, not to this object, so it would
        // outlast the component if left on.
        engine::Physics::ignoreLayerCollision(VehicleLayer, FlyOverLayer, false);
    }
}

} // namespace game
