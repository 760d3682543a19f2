#pragma once
// Task-complete particles and sound, and the dialogue bar shown after the player enters a trigger
// tagged "assignC". The HUD calls hideFB whenever it hides or shows the controls; until the bar has been
// used in the level that call is ignored.

#include "game/core/soundManager.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Text.h"

#include <vector>

namespace game {

class moduleAfterEffects : public engine::Component {
public:
    // Last one wins.
    inline static engine::Ref<moduleAfterEffects> instance;

    engine::Ref<soundManager> SM;
    // Each with a particle system.
    std::vector<engine::Ref<engine::GameObject>> taskParticles;
    engine::Ref<engine::GameObject> tempP;
    engine::Ref<engine::GameObject> bar;
    engine::Ref<engine::Text> barUI;
    // The dialogue bar has been used in this level; until then hideFB is ignored.
    bool xOnce = false;
    // One child per level.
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
        d.method("showDial", &C::showDial);
    }

    // Shows (true) or hides the dialogue bar, once it has been used in this level.
    void hideFB(bool v);
    void showDial(float delaySec);
    void playTaskComplete(const engine::Vector3& worldPos);
    void playTaskCompleteSmall(const engine::Vector3& worldPos);
    void playTaskCompleteByIndex(const engine::Vector3& worldPos, int indexT);
    int getIndex(const std::vector<engine::Ref<engine::GameObject>>& arr) const;

protected:
    void awake() override;
    void onDestroy() override;

private:
    engine::Sequence dialogue();
};

} // namespace game
