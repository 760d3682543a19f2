#pragma once
// Spins display wheels (props, parked or path-following cars without the kit): every frame each tire
// turns `speed` degrees about its local x axis.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <vector>

namespace game {

class wheelGhumao final : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> tires;
    float speed = 0;
    bool x_axis = true;

    template <class D>
    static void describe(D& d) {
        d.field("tires", &wheelGhumao::tires);
        d.field("speed", &wheelGhumao::speed);
        d.field("x_axis", &wheelGhumao::x_axis);
    }

protected:
    void update() override;
};

} // namespace game
