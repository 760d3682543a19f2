#pragma once
// The direction arrow: a model near the dog that turns about the vertical axis to point at the
// current target, horizontally even when the target is above or below. Retargeting turns it at once.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

class directionArrowMod : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    // The arrow model; its parent moves with the dog.
    engine::Ref<engine::GameObject> toLock;
    bool act = false;
    // The pivot Start1 makes beside the arrow.
    engine::Ref<engine::Transform> tr;

    template <class D>
    static void describe(D& d) {
        using C = directionArrowMod;
        d.field("target", &C::target);
        d.field("toLock", &C::toLock);
        d.field("act", &C::act);
        d.method("enableDirectionNavigation", &C::enableDirectionNavigation);
        d.method("Start1", &C::Start1);
    }

    void enableDirectionNavigation(engine::Transform* tar);
    // Shows the arrow and, with a target, makes a fresh pivot at the arrow's place.
    void Start1();

protected:
    void update() override;
};

} // namespace game
