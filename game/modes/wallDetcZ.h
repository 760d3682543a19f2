#pragma once
// Keeps a camera hanging behind its parent (the pivot) out of walls: each frame it eases toward the
// point `distance` behind the parent along its own backward direction, or the first hit of
// `lineOfSightMask` on that line when nearer, at `smooth` per second.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"

namespace game {

class wallDetcZ final : public engine::Component {
public:
    engine::Vector3 pivot{0, 0, -2};
    engine::Ref<engine::Transform> target;
    float distance = 5;
    engine::LayerMask lineOfSightMask{engine::LayerMask::Nothing};
    float smooth = 10;

    template <class D>
    static void describe(D& d) {
        using C = wallDetcZ;
        d.field("pivot", &C::pivot);
        d.field("distance", &C::distance);
        d.field("lineOfSightMask", &C::lineOfSightMask);
        d.field("smooth", &C::smooth);
    }

protected:
    void start() override;
    void lateUpdate() override;
};

} // namespace game
