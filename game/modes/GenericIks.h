#pragma once
// Inverse-kinematics targets of a character: a look-at target for the head and goals for both hands
// and feet (each optional). With doNow set, the walking player's contact handler applies them after
// the animator has posed the character: the head turns to look at HEAD_IK, and each limb's two bones
// (upper arm and forearm, thigh and shin) bend so its hand or foot reaches the goal's position and
// takes its rotation. The bones are the animator's human bones.

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <optional>

namespace game {

class GenericIks : public engine::Component {
public:
    // Avatar goals, in the order the IK pass numbers them.
    enum Goal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
    // The head turns at most this far from the body's facing.
    static constexpr float MaxLookAngle = 75;
    // And nods at most this far up or down.
    static constexpr float MaxLookPitch = 40;

    engine::Ref<engine::Animator> animator;
    bool doNow = false;
    engine::Ref<engine::Transform> leftHandIK;
    engine::Ref<engine::Transform> rightHandIK;
    engine::Ref<engine::Transform> leftFootIK;
    engine::Ref<engine::Transform> rightFootIK;
    engine::Ref<engine::Transform> HEAD_IK;
    bool MAINPLAYER = false;

    template <class D>
    static void describe(D& d) {
        using C = GenericIks;
        d.field("animator", &C::animator);
        d.field("doNow", &C::doNow);
        d.field("leftHandIK", &C::leftHandIK);
        d.field("rightHandIK", &C::rightHandIK);
        d.field("leftFootIK", &C::leftFootIK);
        d.field("rightFootIK", &C::rightFootIK);
        d.field("HEAD_IK", &C::HEAD_IK);
        d.field("MAINPLAYER", &C::MAINPLAYER);
    }

    // Look-at with weight 1 toward `target` (world).
    void setLookAtPosition(const engine::Vector3& target);
    // The goal's end bone at `position` and `rotation` (weights 1), bending its two bones.
    void setIKGoal(Goal goal, const engine::Vector3& position, const engine::Quaternion& rotation);

    // Two-bone solve on world transforms: upper -> lower -> end reaches `target` (as near as the bone
    // lengths allow). Public for the tests.
    static void solveTwoBone(engine::Transform& upper, engine::Transform& lower, engine::Transform& end,
                             const engine::Vector3& target);
    // The head's world rotation that looks along `look` (unit): a turn about the body's up of at most
    // MaxLookAngle, then a nod of at most MaxLookPitch (so the head never rolls), given the head's
    // rotation relative to the body (`headInBody`). Public for the tests.
    static engine::Quaternion lookRotation(const engine::Quaternion& body, const engine::Quaternion& headInBody,
                                           const engine::Vector3& look);

private:
    // The head relative to the body when the look-at first ran: the turn is put on this each frame,
    // so it does not pile up on a head the clips leave alone.
    std::optional<engine::Quaternion> headInBody_;
};

} // namespace game
