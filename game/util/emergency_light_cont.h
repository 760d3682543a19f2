#pragma once
// A light bar: shows one child at a time, each for `value` x time-scale seconds, and starts over.

#include "engine/core/Component.h"

namespace game {

class emergency_light_cont : public engine::Component {
public:
    float value = 1;

    template <class D>
    static void describe(D& d) {
        d.field("value", &emergency_light_cont::value);
    }

protected:
    void start() override;

private:
    engine::Sequence cycle();
};

} // namespace game
