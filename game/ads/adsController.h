#pragma once
// A persistent object of the first scene that moves on to the main menu and owns the new-games
// canvas. First one wins: a later copy hides its own canvas and destroys itself.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class adsController : public engine::Component {
public:
    inline static engine::Ref<adsController> instance;

    // Scene data: go on to the main menu 1 second after start.
    bool next = false;
    engine::Ref<engine::GameObject> newGameCanvas;

    template <class D>
    static void describe(D& d) {
        d.field("next", &adsController::next);
        d.field("newGameCanvas", &adsController::newGameCanvas);
        d.method("newGameActive", &adsController::newGameActive);
        d.method("next1", &adsController::next1);
    }

    void newGameActive(bool v);
    void next1();

protected:
    void awake() override;
};

} // namespace game
