#pragma once
// The end-of-run panels of the checkpoint levels: the continue offer, the fail and win panels, and the
// reward that reloads the level to continue from the last checkpoint passed.

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace game {

class uiAdditionalBmx : public engine::Component {
public:
    // The latest one created.
    inline static engine::Ref<uiAdditionalBmx> instance;

    engine::Ref<engine::GameObject> purchasePanel;
    engine::Ref<engine::GameObject> endPanel;
    engine::EventList event_uiEnd;
    // Declining the offer closes it without a fail panel.
    bool fail_ui_should_not_appear = false;
    engine::Ref<engine::GameObject> failPnl;
    engine::Ref<engine::GameObject> winPnl;

    template <class D>
    static void describe(D& d) {
        using C = uiAdditionalBmx;
        d.field("purchasePanel", &C::purchasePanel);
        d.field("endPanel", &C::endPanel);
        d.field("event_uiEnd", &C::event_uiEnd);
        d.field("fail_ui_should_not_appear", &C::fail_ui_should_not_appear);
        d.field("failPnl", &C::failPnl);
        d.field("winPnl", &C::winPnl);
        d.method("callWatchVideo", &C::callWatchVideo);
        d.method("buttonX", &C::buttonX);
        d.method("afterNotAvailingVideo", &C::afterNotAvailingVideo);
        d.method("fail", &C::fail);
        d.method("win", &C::win);
        d.method("giveReward", &C::giveReward);
    }

    void callWatchVideo();
    // "WatchVideo" / "watchVideo" asks for the rewarded continue; other buttons do nothing.
    void buttonX(engine::Button* b);
    void afterNotAvailingVideo();
    void fail();
    void win();
    // Marks the run to continue from its last checkpoint and reloads the current scene.
    void giveReward();

protected:
    void awake() override;
    void onDestroy() override;
};

} // namespace game
