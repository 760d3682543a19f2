#pragma once
// The dog's walking controller: the "Vertical" and "Horizontal" axes set a speed along the character's
// facing, and the facing turns toward the camera's yaw (plus 180 degrees for backwards, plus 90 times
// the sideways axis), so the stick steers relative to the view. Left Shift (or the "Fire2" button)
// walks 2.5 times faster; the sprint runs by itself in the camera's direction.
//
// Per-frame smoothing (the turn factor 0.2) was tuned at 30 frames per second; it is applied as the
// equivalent amount for the actual frame time, so the turn rate does not depend on the frame rate.

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"

namespace game {

class Character_Controller : public engine::Component {
public:
    static constexpr float TurnFactor = 0.2f;
    static constexpr float SprintMagnitude = 6;
    static constexpr float RunMultiplier = 2.5f;
    // The frame rate the per-frame factors were tuned at.
    static constexpr float TunedFrameRate = 30;

    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::CharacterController> controller_;
    bool useMainCamera = true;
    engine::Ref<engine::Camera> ExternalCamera;
    engine::Ref<engine::Camera> mainCamChar;
    float inputMove = 0;
    float inputRotate = 0;
    // Speed scale in percent: 100 walks at 1 unit per second at full stick.
    float smoothMove = 100;
    bool simpMoveBool = true;
    bool moveBool = true;
    engine::Vector3 vec;
    bool canRun = false;
    bool flashSpeed = true;
    bool isDead = false;

    template <class D>
    static void describe(D& d) {
        using C = Character_Controller;
        d.field("animator_", &C::animator_);
        d.field("controller_", &C::controller_);
        d.field("useMainCamera", &C::useMainCamera);
        d.field("ExternalCamera", &C::ExternalCamera);
        d.field("smoothMove", &C::smoothMove);
        d.field("simpMoveBool", &C::simpMoveBool);
        d.field("moveBool", &C::moveBool);
        d.field("canRun", &C::canRun);
        d.field("flashSpeed", &C::flashSpeed);
        d.method("stopPlayer", &C::stopPlayer);
        d.method("dead", &C::dead);
    }

    void stopPlayer();
    // Received as the message "dead".
    void dead();

    // True while the objective panel is up: keys and pad must not walk the dog before play starts (the
    // touch controls are hidden then, the keyboard is not).
    static bool inputLocked();

    // The factor f of a per-frame interpolation tuned at 30 fps, for a frame of dt seconds.
    static float perFrame(float f, float dt);

protected:
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;

private:
    float cameraYaw() const;
    void turnToward(float yawDegrees, float dt);
};

} // namespace game
