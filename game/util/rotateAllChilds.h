#pragma once
// Turns every child of its object by axis x speed degrees on every second frame.

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace game {

class rotateAllChilds : public engine::Component {
public:
    float speed = 0;
    int flg = 0;
    engine::Vector3 axis = engine::Vector3::up();

    template <class D>
    static void describe(D& d) {
        d.field("speed", &rotateAllChilds::speed);
        d.field("axis", &rotateAllChilds::axis);
    }

protected:
    void update() override;
};

} // namespace game
