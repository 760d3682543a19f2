#pragma once
// An optional input feeder on a walking character: writes the on-screen axes into its
// Character_Controller every physics step.

#include "game/missions/Character_Controller.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class cnController : public engine::Component {
public:
    engine::Ref<Character_Controller> controller;

    template <class D>
    static void describe(D&) {}

protected:
    void start() override;
    void fixedUpdate() override;
};

} // namespace game
