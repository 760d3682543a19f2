#pragma once
// Turns this object to face the current player's head every frame (onlookers, security cameras). At
// start the target is the game controller's current player and `head` is that player's head bone.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

class transform_l final : public engine::Component {
public:
    engine::Ref<engine::Transform> target_;
    engine::Ref<engine::Transform> head;

    template <class D>
    static void describe(D& d) {
        d.field("target_", &transform_l::target_);
        d.field("head", &transform_l::head);
    }

protected:
    void start() override;
    void update() override;
};

} // namespace game
