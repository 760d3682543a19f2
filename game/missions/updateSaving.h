#pragma once
// The citizen scheduler: half a second after the scene starts it advances every listed citizen on
// every third frame, one loop instead of a steering update per pedestrian.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace game {

class citizenWanders;

class updateSaving : public engine::Component {
public:
    static constexpr float StartDelay = 0.5f;
    static constexpr int Every = 3;

    std::vector<engine::Ref<citizenWanders>> arrayCitizens;
    bool start_ = false;
    int count = 0;

    template <class D>
    static void describe(D& d) {
        d.field("arrayCitizens", &updateSaving::arrayCitizens);
    }

protected:
    void start() override;
    void update() override;

private:
    engine::Sequence begin();
};

} // namespace game
