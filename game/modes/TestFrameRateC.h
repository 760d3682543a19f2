#pragma once
// Test buttons for the frame-rate cap: button i sets unlimited, 50, 60, 70, 80 or 300 frames a second.

#include "engine/core/Component.h"

namespace game {

class TestFrameRateC final : public engine::Component {
public:
    // The cap button i selects (-1: unlimited); 0 for an unknown button.
    static int rateFor(int i);
    void function(int i);

    template <class D>
    static void describe(D&) {}
};

} // namespace game
