/*
 * Places coin templates on surface hits and lines up the children of an object. placeCoin adds to
 * the group held in tempParent and creates one when there is none; BuildObject clears that
 * reference, so the next placement opens a new group. places1 does not use this state and works on
 * the direct children.
 */
#include "game/economy/placementCoinsEScript.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"

namespace game {

// Multiplies per axis: the default filter (1, 1, 0) turns a hit at (2, 3, 50) into (2, 3, 0).
engine::Vector3 placementCoinsEScript::changeAccAxis(const engine::Vector3& orig, const engine::Vector3& axisOff) {
    return {orig.x * axisOff.x, orig.y * axisOff.y, orig.z * axisOff.z};
}

engine::GameObject* placementCoinsEScript::placeCoin(const engine::RaycastHit& vec) {
    if (!tempParent) {
        engine::GameObject& group =
            engine::GameObject::create("coinsDir" + std::to_string(transform().childCount()));
        group.transform().setParent(&transform(), false);
        tempParent = &group.transform();
    }
    eulerANGS_normal = engine::Quaternion::fromToRotation(engine::Vector3::up(), vec.normal).eulerAngles();
    const engine::Vector3 position = changeAccAxis(vec.point, axisFilter);
    const engine::GameObject* templ = nullptr;
    engine::Quaternion rotation = transform().rotation();
    // A hit on an obstacle takes template 0 whatever pcIndex says, and keeps this object's
    // rotation even with useNormals set.
    if (vec.collider && vec.collider->gameObject().compareTag("Obstacle")) {
        templ = coins.empty() ? nullptr : coins[0].get();
    } else if (pcIndex >= 0 && pcIndex < static_cast<int>(coins.size())) {
        templ = coins[static_cast<std::size_t>(pcIndex)].get();
        if (useNormals) {
            rotation = engine::Quaternion::euler(eulerANGS_normal);
        }
    }
    if (!templ) {
        return nullptr;
    }
    return &engine::instantiate(*templ, position, rotation, tempParent.get());
}

// Lets go of the group only; its object and coins stay in the scene.
void placementCoinsEScript::BuildObject() {
    tempParent.reset();
}

void placementCoinsEScript::places1() {
    engine::Transform& t = transform();
    const int count = t.childCount();
    if (count == 0) {
        return;
    }
    // The children are first stacked on the last one, then spread forward from it: with three
    // children and difference 2, child 2 stays, child 1 moves by 2 and child 0 by 4.
    const engine::Vector3 last = t.child(count - 1)->localPosition();
    for (int i = 0; i < count - 1; ++i) {
        t.child(i)->setLocalPosition(last);
    }
    // k counts from the last child backward.
    for (int k = 0; k < count; ++k) {
        engine::Transform& child = *t.child(count - 1 - k);
        child.setLocalPosition(child.localPosition() + engine::Vector3::forward() * difference * static_cast<float>(k));
    }
}

} // namespace game
