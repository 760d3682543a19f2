#pragma once
// The draining bar beside the countdown: full when the level's countdown starts, empty at time-out,
// turning from green to red as it drains.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace game {

class missionTimeBar : public engine::Component {
public:
    engine::Ref<engine::Image> fill;

    template <class D>
    static void describe(D& d) {
        d.field("fill", &missionTimeBar::fill);
    }

protected:
    void update() override;

private:
    // The largest remaining time seen: the countdown's start value (a continue's 40 s raises it only
    // when it is longer).
    float full_ = 0;
};

} // namespace game
