#pragma once
// Dresses an enemy when it starts: a random mask from mask_placement on its humanoid head bone.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
} // namespace engine

namespace game {

class enemySettingScript : public engine::Component {
public:
    engine::Ref<engine::Animator> _animator;
    bool useRandomMask = true;

    template <class D>
    static void describe(D& d) {
        d.field("useRandomMask", &enemySettingScript::useRandomMask);
        d.method("Start1", &enemySettingScript::Start1);
    }

    void Start1();
    void placeMask();

protected:
    void start() override;
};

} // namespace game
