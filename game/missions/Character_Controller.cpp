/*
 * Moves and turns the character from two input axes and the camera's yaw. fixedUpdate stores the
 * axes, and update turns them into a displacement, passes it to the CharacterController, sets the
 * animator's speed and finally turns the body. Movement follows the current facing, so a new
 * direction takes hold as the turn progresses. With flashSpeed on, the axes are ignored for
 * movement and the character runs where the camera looks. stopPlayer and dead end this by
 * disabling the component.
 */
#include "game/missions/Character_Controller.h"

#include "game/core/gameController.h"
#include "game/core/gameUIController.h"
#include "game/missions/animAttack.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"

#include <cmath>

namespace game {

float Character_Controller::perFrame(float f, float dt) {
    if (dt <= 0) {
        return 0;
    }
    // The share left over, 1 - f, is raised to the number of tuned frames that passed. For f =
    // 0.2, a 1/30 s frame gives 0.2 and a 1/60 s frame about 0.106; two of those again leave 0.8.
    return 1 - std::pow(1 - f, dt * TunedFrameRate);
}

void Character_Controller::awake() {
    if (!animator_) {
        animator_ = engine::Ref<engine::Animator>(getComponent<engine::Animator>());
    }
    if (!controller_) {
        controller_ = engine::Ref<engine::CharacterController>(getComponent<engine::CharacterController>());
    }
}

void Character_Controller::start() {
    if (ExternalCamera) {
        mainCamChar = ExternalCamera;
    }
    // Runs second, so an available main camera replaces ExternalCamera; with none, the external
    // one stays.
    if (useMainCamera) {
        if (engine::Camera* cam = engine::Camera::main()) {
            mainCamChar = engine::Ref<engine::Camera>(cam);
        }
    }
}

bool Character_Controller::inputLocked() {
    const gameUIController* hud = gameUIController::instance.get();
    return hud && hud->objectivePanel && hud->objectivePanel->activeInHierarchy();
}

void Character_Controller::fixedUpdate() {
    if (inputLocked()) {
        // Cleared, not just left unread, because update would keep walking on the last stored
        // values.
        inputRotate = 0;
        inputMove = 0;
        return;
    }
    inputRotate = engine::Input::getAxis("Horizontal");
    inputMove = engine::Input::getAxis("Vertical");
}

float Character_Controller::cameraYaw() const {
    // Without a camera the yaw is 0 and steering follows the world axes.
    return mainCamChar ? mainCamChar->transform().localEulerAngles().y : 0;
}

void Character_Controller::turnToward(float yawDegrees, float dt) {
    transform().setRotation(engine::Quaternion::slerp(
        transform().rotation(), engine::Quaternion::euler(0, yawDegrees, 0), perFrame(TurnFactor, dt)));
}

void Character_Controller::update() {
    const float dt = engine::Time::deltaTime();
    float a = 0;
    if (flashSpeed) {
        turnToward(cameraYaw(), dt);
        a = SprintMagnitude;
    } else {
        a = std::abs(inputMove) + std::abs(inputRotate);
    }
    vec = transform().forward() * a * dt * (smoothMove / 100);
    const bool run = !inputLocked() && (engine::Input::getKey(engine::KeyCode::LeftShift) || engine::Input::getButton("Fire2"));
    if (run || flashSpeed) {
        vec = vec * RunMultiplier;
    }
    if (controller_ && controller_->enabled()) {
        if (simpMoveBool) {
            controller_->simpleMove(vec);
        }
        if (moveBool) {
            controller_->move(vec);
        }
    }
    if (animator_) {
        const float speed = canRun ? a : a * 0.5f;
        // Without canRun the value is halved and capped at 0.2, so full stick gives 0.2; with it,
        // the sprint's 6 is capped at 2.1.
        animator_->setFloat("Speed", std::abs(engine::Mathf::clamp(speed, 0, canRun ? 2.1f : 0.2f)));
    }
    if (inputMove + inputRotate == 0 || flashSpeed) {
        simpMoveBool = false;
        return;
    }
    // This frame's move is already done, so the flag counts from the next update.
    simpMoveBool = true;
    float yaw = mainCamChar ? cameraYaw() : 0;
    float h = 1;
    if (inputMove < 0) {
        yaw += 180;
        h = -1;
    }
    if (inputRotate != 0) {
        // h keeps right as right when backing up: full right gives 0 + 90 forwards and 180 - 90 =
        // 90 backwards.
        yaw += 90 * inputRotate * h;
    }
    turnToward(yaw, dt);
}

void Character_Controller::stopPlayer() {
    // Disabling first keeps a later update from overwriting the zero speed set below.
    setEnabled(false);
    if (controller_ && controller_->enabled()) {
        if (simpMoveBool) {
            controller_->simpleMove(engine::Vector3::zero());
        } else if (moveBool) {
            controller_->move(engine::Vector3::zero());
        }
    }
    if (animator_) {
        animator_->setFloat("Speed", 0);
    }
}

void Character_Controller::dead() {
    isDead = true;
    setEnabled(false);
    if (auto* attack = getComponent<animAttack>()) {
        attack->setEnabled(false);
    }
    if (animator_) {
        animator_->play("dead");
    }
    if (gameController::instance) {
        gameController::instance->LevelFailed(2.0f);
    }
}

} // namespace game
