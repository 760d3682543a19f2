#pragma once
// Numbered camera cutscenes of the current level, each shown for 5 game seconds with the level timer
// paused; each plays at most once per scene load. Child k-1 of `levelsObjects` belongs to level k; its
// children are that level's cutscenes in play order, and child 0 of a cutscene gives the camera pose.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <functional>

namespace game {

class cutsceneController : public engine::Component {
public:
    using OnTaskComplete = std::function<void()>;

    static constexpr float ShowSeconds = 5;

    // Last one wins.
    inline static engine::Ref<cutsceneController> instance;

    engine::Ref<engine::GameObject> cam;
    int index = 0;
    engine::Ref<engine::Transform> levelsObjects;
    int clevel = 0;
    engine::Ref<engine::Transform> tempTrans;

    template <class D>
    static void describe(D& d) {
        using C = cutsceneController;
        d.field("cam", &C::cam);
        d.field("levelsObjects", &C::levelsObjects);
        d.method("cutsceneAvailable", &C::cutsceneAvailable);
        d.method("playCutscene", static_cast<void (C::*)()>(&C::playCutscene));
    }

    bool cutsceneAvailable() const;
    void playCutscene(OnTaskComplete callback);
    // Without a callback nothing is played.
    void playCutscene() {}

protected:
    void awake() override;
    void onDestroy() override;

private:
    engine::Transform* levelEntry() const;
    engine::Sequence afterCut(OnTaskComplete callback);
};

} // namespace game
