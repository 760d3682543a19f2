#pragma once
// Sets the game mode when its scene starts, for levels opened directly rather than through the level
// selection (sample and test levels).

#include "engine/core/Component.h"

namespace game {

class sceneMode : public engine::Component {
public:
    int MODE = 1;

    template <class D>
    static void describe(D& d) {
        d.field("MODE", &sceneMode::MODE);
    }

protected:
    void awake() override;
};

} // namespace game
