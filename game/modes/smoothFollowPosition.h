#pragma once
// The walking camera: `distance` behind `target` along the world z axis, its height eased toward
// target height + `height` at `heightDamping` per second; its rotation is left to the scene.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

class smoothFollowPosition final : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    float distance = 0;
    float height = 5;
    float heightDamping = 0;

    template <class D>
    static void describe(D& d) {
        using C = smoothFollowPosition;
        d.field("target", &C::target);
        d.field("distance", &C::distance);
        d.field("height", &C::height);
        d.field("heightDamping", &C::heightDamping);
    }

protected:
    void lateUpdate() override;
};

} // namespace game
