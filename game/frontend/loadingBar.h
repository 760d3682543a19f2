#pragma once
// The loading screen's progress bar: fills its image from 0 to 1 over `seconds` of game time from the
// scene's start, so the bar is full when the loader switches scenes.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace game {

class loadingBar : public engine::Component {
public:
    engine::Ref<engine::Image> fill;
    float seconds = 2;

    template <class D>
    static void describe(D& d) {
        d.field("fill", &loadingBar::fill);
        d.field("seconds", &loadingBar::seconds);
    }

protected:
    void update() override;

private:
    float elapsed_ = 0;
};

} // namespace game
