#pragma once
// The bike chase: sets the fleeing riders of the current level on their routes (one rider on levels 1
// to 8, two on level 9 and above, on routes drawn at random from the first and the second four), keeps
// the aim on the nearest rider still up, and passes the level 1.5 s after the last one is downed.
//
// The riders are this object's first two children, each with a PathMover and a chaseBikeHealth; the
// routes are WaypointPaths, the children of `parentWayps`.

#include "game/missions/lookAtScript.h"
#include "game/modes/levelDesignBikes.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

#include <vector>

namespace game {

class controllerBikes final : public engine::Component {
public:
    inline static engine::Ref<controllerBikes> instance;

    std::vector<engine::Ref<engine::Transform>> activeBikes;
    engine::Ref<engine::Transform> Player;
    engine::Ref<lookAtScript> lookScr;
    engine::Ref<engine::Transform> parentWayps;
    engine::Ref<levelDesignBikes> lDesigner;
    int levelNumber = 0;
    int enemyCount = 0;
    engine::Ref<engine::Text> veh;
    bool startB = false;
    float dist = 10000;

    // Puts the current level's riders on their routes.
    void setLevel();
    // A rider was downed.
    void enemyDown();
    // Label = i + "/" + j.
    void ui_veh(int i, int j);
    void trans1() {}
    // Riders the current level needs downed: 1 on levels 1 to 8, 2 from level 9.
    int ridersToDown() const { return levelNumber >= 9 ? 2 : 1; }

    template <class D>
    static void describe(D& d) {
        using C = controllerBikes;
        d.field("activeBikes", &C::activeBikes);
        d.field("Player", &C::Player);
        d.field("lookScr", &C::lookScr);
        d.field("parentWayps", &C::parentWayps);
        d.field("lDesigner", &C::lDesigner);
        d.field("veh", &C::veh);
        d.field("startB", &C::startB);
        d.field("dist", &C::dist);
        d.method("enemyDown", &C::enemyDown);
        d.method("setLevel", &C::setLevel);
        d.method("trans1", &C::trans1);
    }

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void sendOut(int child, int path, const bikeLevelData& ld);
};

} // namespace game
