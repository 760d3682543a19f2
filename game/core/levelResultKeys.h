#pragma once
// Developer keys for a gameplay test scene: each key drives one result path of the level controller, so
// every panel can be reached by hand in a window or by a recorded input file headless. None of them is
// a play key (walking, jumping, the vehicle modes' C and R), so a tester can walk and raise results.
//
//   P pass            T time-out (countdown of 1 s)    H health lost     L drowned (lake)
//   X crash (no panel) N nothing-just-fail (no panel)  G score (goal)    M text message after 0.3 s
//   Y fail with the continue offer path                 V open the continue offer (countdown)
//   O confirm the objective                             Escape pause / resume
//
// `gamePlaySceneNumber` (when > 0) makes the HUD's restart and next-level buttons reload this scene.

#include "engine/core/Component.h"

#include <string>

namespace game {

class levelResultKeys : public engine::Component {
public:
    int gamePlaySceneNumber = 0;
    // A result to raise by itself this many game seconds after start (< 0: none), for unattended runs.
    float autoDelay = -1;
    // The key letter of the result raised after autoDelay ("P", "H", ...).
    std::string autoKey;

    template <class D>
    static void describe(D& d) {
        d.field("gamePlaySceneNumber", &levelResultKeys::gamePlaySceneNumber);
        d.field("autoDelay", &levelResultKeys::autoDelay);
        d.field("autoKey", &levelResultKeys::autoKey);
        d.method("press", &levelResultKeys::press);
    }

    // Runs the action of one key letter; unknown letters are logged.
    void press(std::string key);

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    engine::Sequence autoResult();
    bool paused_ = false;
};

} // namespace game
