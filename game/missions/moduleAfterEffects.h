#pragma once
// Task-complete particles and the dialogue bar shown after the player enters certain triggers.
// Declared with `hideFB`, which the HUD calls whenever it hides or shows the controls; the particles
// and the dialogue sequence come with the cutscene modules.

#include "game/core/soundManager.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

#include <vector>

namespace game {

class moduleAfterEffects : public engine::Component {
public:
    inline static engine::Ref<moduleAfterEffects> instance;

    engine::Ref<soundManager> SM;
    std::vector<engine::Ref<engine::GameObject>> taskParticles;
    engine::Ref<engine::GameObject> tempP;
    engine::Ref<engine::GameObject> bar;
    engine::Ref<engine::Text> barUI;
    // The dialogue bar has been used in this level; until then hideFB is ignored.
    bool xOnce = false;
    engine::Ref<engine::Transform> parentSimpleDialouges;

    template <class D>
    static void describe(D& d) {
        using C = moduleAfterEffects;
        d.field("SM", &C::SM);
        d.field("taskParticles", &C::taskParticles);
        d.field("tempP", &C::tempP);
        d.field("bar", &C::bar);
        d.field("barUI", &C::barUI);
        d.field("xOnce", &C::xOnce);
        d.field("parentSimpleDialouges", &C::parentSimpleDialouges);
        d.method("hideFB", &C::hideFB);
    }

    // Shows (true) or hides the dialogue bar, once it has been used in this level.
    void hideFB(bool v);

protected:
    void awake() override;
    void onDestroy() override;
};

} // namespace game
