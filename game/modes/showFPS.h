#pragma once
// A frame-rate readout: the frame time is smoothed (a tenth of each change) and the text shows the
// whole frames per second, rounded up. showFPS1 is the same display under its second name.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class showFPS : public engine::Component {
public:
    engine::Ref<engine::Text> fpsText;
    float deltaTime = 0;

    template <class D>
    static void describe(D& d) {
        d.field("fpsText", &showFPS::fpsText);
    }

protected:
    void update() override;
};

class showFPS1 final : public showFPS {
public:
    template <class D>
    static void describe(D& d) {
        showFPS::describe(d);
    }
};

} // namespace game
