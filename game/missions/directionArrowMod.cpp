#include "game/missions/directionArrowMod.h"

#include "engine/core/Engine.h"
#include "engine/math/Quaternion.h"

namespace game {

void directionArrowMod::enableDirectionNavigation(engine::Transform* tar) {
    act = true;
    target = engine::Ref<engine::Transform>(tar);
    Start1();
}

void directionArrowMod::Start1() {
    if (toLock) {
        toLock->setActive(true);
    }
    if (!target || !toLock || !act) {
        return;
    }
    // The pivot of the previous target is no longer read; it goes so retargets do not pile up objects.
    if (tr) {
        engine::destroy(tr->gameObject());
    }
    engine::GameObject& pivot = engine::GameObject::create("arrowPivot");
    engine::Transform& lock = toLock->transform();
    pivot.transform().setParent(lock.parent(), false);
    pivot.transform().setLocalPosition(lock.localPosition());
    tr = engine::Ref<engine::Transform>(&pivot.transform());
}

void directionArrowMod::update() {
    if (!act || !target || !tr || !toLock) {
        return;
    }
    tr->lookAt(target->position());
    toLock->transform().setLocalRotation(engine::Quaternion::euler(0, tr->localEulerAngles().y, 0));
}

} // namespace game
