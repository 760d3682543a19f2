#pragma once
// Scrolls a renderer's main texture (tracks, belts, water): every frame the offset moves on by
// speed × axis_, with speed = spdX / offset. The offset is kept within [0, 1) so it never loses precision.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/MeshRenderer.h"

namespace game {

class shaderOffsetExcavator final : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> mat;
    float speed = 0;
    float spdX = 0;
    float offset = 1;
    engine::Vector2 axis_{0, 0};

    template <class D>
    static void describe(D& d) {
        d.field("mat", &shaderOffsetExcavator::mat);
        d.field("speed", &shaderOffsetExcavator::speed);
        d.field("spdX", &shaderOffsetExcavator::spdX);
        d.field("offset", &shaderOffsetExcavator::offset);
        d.field("axis_", &shaderOffsetExcavator::axis_);
    }

protected:
    void update() override;
};

} // namespace game
