#pragma once
// Pulses its object's scale between the original and one eleventh larger, linearly, over `time` seconds
// each way, for ever; pause, resume and pauseStop (back to the original scale) control it.

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace game {

class scaleEffect : public engine::Component {
public:
    float time = 0.37f;
    float scl = 1.1f;
    engine::Vector3 sclV;
    engine::Vector3 origScale;
    bool play = false;
    bool pauseB = false;

    template <class D>
    static void describe(D& d) {
        using C = scaleEffect;
        d.field("time", &C::time);
        d.field("scl", &C::scl);
        d.method("pause", &C::pause);
        d.method("resume", &C::resume);
        d.method("pauseStop", &C::pauseStop);
    }

    void pause();
    void resume();
    void pauseStop();

protected:
    void start() override;
    void update() override;

private:
    // 0..2: growing over 0..1, shrinking over 1..2.
    float phase_ = 0;
};

} // namespace game
