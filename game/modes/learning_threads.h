#pragma once
// Logs each number of `array` in turn, entry k after k seconds, on the frame loop (no worker thread).

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

#include <cstdint>
#include <vector>

namespace game {

class learning_threads final : public engine::Component {
public:
    std::vector<int32_t> array;

    template <class D>
    static void describe(D& d) {
        d.field("array", &learning_threads::array);
    }

protected:
    void start() override;

private:
    engine::Sequence logAll();
};

} // namespace game
