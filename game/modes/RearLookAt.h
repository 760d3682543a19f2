#pragma once
// A rear view: turns the object to look along (own local position - target's local position +
// `position`), i.e. away from the target.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

class RearLookAt final : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    engine::Vector3 position;

    template <class D>
    static void describe(D& d) {
        d.field("target", &RearLookAt::target);
        d.field("position", &RearLookAt::position);
    }

protected:
    void update() override;
};

} // namespace game
