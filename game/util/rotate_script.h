#pragma once
// Turns its object about its local up axis by `speed` degrees every frame, reversing every
// rotationChange seconds.

#include "engine/core/Component.h"

namespace game {

class rotate_script : public engine::Component {
public:
    float speed = 0.1f;
    float rotationChange = 5;

    template <class D>
    static void describe(D& d) {
        d.field("speed", &rotate_script::speed);
        d.field("rotationChange", &rotate_script::rotationChange);
        d.method("changeR", &rotate_script::changeR);
    }

    void changeR() { speed = -speed; }

protected:
    void start() override;
    void update() override;
};

} // namespace game
