#pragma once
// The portal registry: listFirst[i] and listSecond[i] are partners.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <vector>

namespace game {

class portalScript : public engine::Component {
public:
    // First one wins: a second registry destroys its own object.
    inline static engine::Ref<portalScript> instance;

    std::vector<engine::Ref<engine::Transform>> listFirst;
    std::vector<engine::Ref<engine::Transform>> listSecond;

    template <class D>
    static void describe(D& d) {
        d.field("listFirst", &portalScript::listFirst);
        d.field("listSecond", &portalScript::listSecond);
    }

    // The partner of `first` (the first match in index order); null when it is in neither list.
    engine::Transform* findAnother(const engine::Transform* first) const;

protected:
    void awake() override;
    void onDestroy() override;
};

} // namespace game
