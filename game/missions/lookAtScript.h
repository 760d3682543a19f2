#pragma once
// Keeps its object turned toward a target every frame (signs, heads, cameras of scene objects).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

class lookAtScript : public engine::Component {
public:
    engine::Ref<engine::Transform> target;

    template <class D>
    static void describe(D& d) {
        d.field("target", &lookAtScript::target);
    }

protected:
    void update() override;
};

} // namespace game
