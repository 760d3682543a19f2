#pragma once
// The per-level table of the destruction and pickup modes. Declared with the pickup counters that the
// level controller reads for the mode-2 high score; the level table, the HUD counters and the pass
// rule come with the side modes.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class levelDesignerGeneric : public engine::Component {
public:
    inline static engine::Ref<levelDesignerGeneric> instance;

    int levelNo = 0;
    int currentCoins = 0;
    int currentDiamonds = 0;
    int svPC = 0;
    int svB = 0;
    int increaseExtraTime = 0;
    bool zTestingOpt = false;
    int zTestingOpt_i = 0;

    template <class D>
    static void describe(D& d) {
        using C = levelDesignerGeneric;
        d.field("levelNo", &C::levelNo);
        d.field("currentCoins", &C::currentCoins);
        d.field("currentDiamonds", &C::currentDiamonds);
        d.field("svPC", &C::svPC);
        d.field("svB", &C::svB);
        d.field("increaseExtraTime", &C::increaseExtraTime);
        d.field("zTestingOpt", &C::zTestingOpt);
        d.field("zTestingOpt_i", &C::zTestingOpt_i);
        d.method("increaseCoins2", &C::increaseCoins2);
    }

    // One more coin, no display.
    void increaseCoins2() { currentCoins += 1; }

protected:
    void awake() override;
    void onDestroy() override;
};

} // namespace game
