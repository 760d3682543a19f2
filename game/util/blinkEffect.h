#pragma once
// Blinks the image on its object: after `delay` seconds its enabled state toggles every `time` seconds
// for as long as the object lives.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace game {

class blinkEffect : public engine::Component {
public:
    float delay = 0;
    float time = 1;
    engine::Ref<engine::Image> img;

    template <class D>
    static void describe(D& d) {
        d.field("delay", &blinkEffect::delay);
        d.field("time", &blinkEffect::time);
    }

protected:
    void start() override;

private:
    engine::Sequence blink();
};

} // namespace game
