#pragma once
// The bike chase's per-level table: element k is level k + 1 (time limit, the fleeing rider's health
// and speed). current() reads the current level from the progress store at every call, so a level
// chosen after the scene started is the one it answers for.

#include "game/core/timeController.h"

#include "engine/core/Component.h"
#include "engine/core/FieldLimits.h"
#include "engine/core/Ref.h"

#include <vector>

namespace game {

struct bikeLevelData {
    bool useTime = false;
    int time = 0;
    int health = 100;
    float speed = 8;

    template <class D>
    static void describe(D& d) {
        d.field("useTime", &bikeLevelData::useTime);
        d.field("time", &bikeLevelData::time, engine::atLeast(0).in("s"));
        d.field("health", &bikeLevelData::health, engine::atLeast(0));
        d.field("speed", &bikeLevelData::speed, engine::atLeast(0).in("m/s"));
    }
};

class levelDesignBikes final : public engine::Component {
public:
    std::vector<bikeLevelData> levelData;
    engine::Ref<timeController> tc;
    int levelNo = 0;

    // The entry of the current level of slot 1; a level outside the table reads as a default entry
    // (logged), so a bad level number never reads past the table.
    bikeLevelData current() const;

    template <class D>
    static void describe(D& d) {
        d.field("levelData", &levelDesignBikes::levelData);
        d.field("tc", &levelDesignBikes::tc);
        d.field("levelNo", &levelDesignBikes::levelNo);
    }

protected:
    void start() override;
};

} // namespace game
