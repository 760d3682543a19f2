#pragma once
// The police-dog mode controller. When the level scene starts it activates the current level's object
// of the level table, copies its mission configuration and sets the scene up for the mission type:
// timer or no timer, start shot, the bomb shown only in bomb levels, and the navigation aids or the
// first-aid service. It never ends a level itself; the mission modules do, through the level controller.

#include "game/missions/LevelDesignerPr.h"
#include "game/missions/levelType.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

class RuvakGame : public LevelDesignerPr {
public:
    static constexpr float FindDistance = 3;

    gameData tempGD;
    gameScreenComponents gsc;
    // Child k-1 is the object of level k.
    engine::Ref<engine::Transform> levels_transform;
    int currentLevel = 0;
    engine::Ref<engine::GameObject> bomb_go;

    template <class D>
    static void describe(D& d) {
        LevelDesignerPr::describe(d);
        d.field("gsc", &RuvakGame::gsc);
        d.field("levels_transform", &RuvakGame::levels_transform);
        d.method("init_level", &RuvakGame::init_level);
    }

    void init_level();

protected:
    void start() override;

private:
    engine::Sequence resumeTimerOnConfirm();
    void bombLevel();
    void findLevel();
    void firstAidLevel();
};

} // namespace game
