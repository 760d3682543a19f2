#pragma once
// The SDK's analytics test panel: each button logs its own object's name as an event.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class TarvixAnalyticsDemo : public engine::Component {
public:
    template <class D>
    static void describe(D& d) {
        d.method("FlurryEventsBtnClick", &TarvixAnalyticsDemo::FlurryEventsBtnClick);
    }

    void FlurryEventsBtnClick(engine::GameObject* btn);
};

} // namespace game
