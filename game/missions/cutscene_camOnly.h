#pragma once
// The start-of-level camera shot: holds the level on a fixed camera pose while the objective panel is
// shown and releases the game when the player confirms. `gpStart` is what the thief waits for.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <vector>

namespace game {

class cutscene_camOnly : public engine::Component {
public:
    // Set when the player confirms the objective.
    inline static bool gpStart = false;

    std::vector<engine::Ref<engine::GameObject>> array;
    engine::Ref<engine::GameObject> cam;

    template <class D>
    static void describe(D& d) {
        d.field("array", &cutscene_camOnly::array);
        d.field("cam", &cutscene_camOnly::cam);
        d.method("okButton", &cutscene_camOnly::okButton);
        d.method("setCam", &cutscene_camOnly::setCam);
    }

    // Puts the shot's camera at camTR's position and rotation.
    void setCam(engine::Transform* camTR);
    // Hides every object of `array` and releases play.
    void okButton();

protected:
    void awake() override;
    void start() override;
};

} // namespace game
