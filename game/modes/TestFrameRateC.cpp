/*
 * Looks up a button index in a fixed table and sets the result as the engine's target frame rate.
 */
#include "game/modes/TestFrameRateC.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <array>

namespace game {

int TestFrameRateC::rateFor(int i) {
    static constexpr std::array<int, 6> rates{-1, 50, 60, 70, 80, 300};
    // 0 can mean "unknown" because no entry is 0: index 2 gives 60, while -1 and 6 give 0.
    return i >= 0 && i < static_cast<int>(rates.size()) ? rates[static_cast<size_t>(i)] : 0;
}

void TestFrameRateC::function(int i) {
    const int rate = rateFor(i);
    if (rate == 0) {
        engine::Log::warning("TestFrameRateC: no frame rate for button {}", i);
        return;
    }
    engine::Time::setTargetFrameRate(rate);
    engine::Log::info("target frame rate {}", rate);
}

} // namespace game
