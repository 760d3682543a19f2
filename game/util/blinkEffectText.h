#pragma once
// Blinks the text on its object: after `delay` seconds its enabled state toggles every `time` seconds
// for as long as the object lives.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

class blinkEffectText : public engine::Component {
public:
    float delay = 0;
    float time = 1;
    engine::Ref<engine::Text> img;

    template <class D>
    static void describe(D& d) {
        d.field("delay", &blinkEffectText::delay);
        d.field("time", &blinkEffectText::time);
    }

protected:
    void start() override;

private:
    engine::Sequence blink();
};

} // namespace game
