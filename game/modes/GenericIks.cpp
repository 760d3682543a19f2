#include "game/modes/GenericIks.h"

#include "engine/anim/AnimatorController.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr float RadToDeg = 57.29577951f;

float angleAt(const engine::Vector3& vertex, const engine::Vector3& p, const engine::Vector3& q) {
    const engine::Vector3 u = (p - vertex).normalized();
    const engine::Vector3 v = (q - vertex).normalized();
    return std::acos(std::clamp(engine::Vector3::dot(u, v), -1.0f, 1.0f)) * RadToDeg;
}

} // namespace

void GenericIks::solveTwoBone(engine::Transform& upper, engine::Transform& lower, engine::Transform& end,
                              const engine::Vector3& target) {
    const engine::Vector3 a = upper.position();
    const engine::Vector3 b = lower.position();
    const engine::Vector3 c = end.position();
    const float l1 = (b - a).magnitude();
    const float l2 = (c - b).magnitude();
    if (l1 < 1e-5f || l2 < 1e-5f) {
        return;
    }
    const float reach = std::clamp((target - a).magnitude(), std::abs(l1 - l2) + 1e-4f, l1 + l2 - 1e-4f);
    // The knee or elbow angle that puts the end `reach` from the root (law of cosines).
    const float wantedBend =
        std::acos(std::clamp((l1 * l1 + l2 * l2 - reach * reach) / (2 * l1 * l2), -1.0f, 1.0f)) * RadToDeg;
    const float bend = angleAt(b, a, c);
    engine::Vector3 axis = engine::Vector3::cross(c - b, a - b);
    if (axis.magnitude() < 1e-6f) {
        // A straight limb bends about the root's own side axis.
        axis = upper.right();
    }
    axis = axis.normalized();
    // Open or close the joint; of the two turns keep the one that gives the wanted reach.
    const float delta = bend - wantedBend;
    const engine::Quaternion lowerStart = lower.rotation();
    float best = 1e30f;
    engine::Quaternion bestRotation = lowerStart;
    for (const float sign : {1.0f, -1.0f}) {
        const engine::Quaternion turn = engine::Quaternion::angleAxis(sign * delta, axis);
        const engine::Vector3 c2 = b + turn * (c - b);
        const float miss = std::abs((c2 - a).magnitude() - reach);
        if (miss < best) {
            best = miss;
            bestRotation = turn * lowerStart;
        }
    }
    lower.setRotation(bestRotation);
    // Swing the whole limb so the end points at the target.
    const engine::Vector3 endNow = end.position();
    const engine::Quaternion swing = engine::Quaternion::fromToRotation(endNow - a, target - a);
    upper.setRotation(swing * upper.rotation());
}

void GenericIks::setLookAtPosition(const engine::Vector3& target) {
    if (!animator) {
        return;
    }
    engine::Transform* head = animator->getBoneTransform(engine::HumanBone::Head);
    if (!head) {
        return;
    }
    const engine::Transform& body = animator->transform();
    engine::Vector3 look = target - head->position();
    if (look.magnitude() < 1e-4f) {
        return;
    }
    if (!headInBody_) {
        headInBody_ = engine::Quaternion::inverse(body.rotation()) * head->rotation();
    }
    head->setRotation(lookRotation(body.rotation(), *headInBody_, look.normalized()));
}

engine::Quaternion GenericIks::lookRotation(const engine::Quaternion& body, const engine::Quaternion& headInBody,
                                            const engine::Vector3& look) {
    // The look in the body's own frame: a turn about its up, then a nod; both within the neck's reach.
    const engine::Vector3 local = engine::Quaternion::inverse(body) * look;
    const float flat = std::sqrt(local.x * local.x + local.z * local.z);
    const float yaw = std::clamp(std::atan2(local.x, local.z) * engine::Mathf::Rad2Deg, -MaxLookAngle, MaxLookAngle);
    const float up = std::clamp(std::atan2(local.y, flat) * engine::Mathf::Rad2Deg, -MaxLookPitch, MaxLookPitch);
    // The head bone's own axes depend on the rig; the body's do not.
    return body * engine::Quaternion::euler(-up, yaw, 0) * headInBody;
}

void GenericIks::setIKGoal(Goal goal, const engine::Vector3& position, const engine::Quaternion& rotation) {
    if (!animator) {
        return;
    }
    using HB = engine::HumanBone;
    static constexpr HB chains[4][3] = {{HB::LeftUpperLeg, HB::LeftLowerLeg, HB::LeftFoot},
                                        {HB::RightUpperLeg, HB::RightLowerLeg, HB::RightFoot},
                                        {HB::LeftUpperArm, HB::LeftLowerArm, HB::LeftHand},
                                        {HB::RightUpperArm, HB::RightLowerArm, HB::RightHand}};
    const auto& chain = chains[goal];
    engine::Transform* upper = animator->getBoneTransform(chain[0]);
    engine::Transform* lower = animator->getBoneTransform(chain[1]);
    engine::Transform* end = animator->getBoneTransform(chain[2]);
    if (!upper || !lower || !end) {
        return;
    }
    solveTwoBone(*upper, *lower, *end, position);
    end->setRotation(rotation);
}

} // namespace game
