#pragma once
// A trigger volume that redirects a fleeing thief: when the thief's collider enters, its navigation
// agent heads for `nextloc`.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

class ChangeLoc final : public engine::Component {
public:
    engine::Ref<engine::Transform> nextloc;

    template <class D>
    static void describe(D& d) {
        d.field("nextloc", &ChangeLoc::nextloc);
    }

protected:
    void onTriggerEnter(engine::Collider& other) override;
};

} // namespace game
