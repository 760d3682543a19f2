#pragma once
// One police-dog level's own data, on its object under the level table: the mission configuration,
// the thieves to catch, an optional intro cutscene object and optional first-aid box objects of its
// own, which replace the scene's when the level object is activated.

#include "game/missions/levelType.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace game {

class RuvakLevel : public engine::Component {
public:
    // The thieves to catch in the running level; one value for the whole program.
    inline static std::int32_t killedEnemies = 0;

    gameData lData;
    std::int32_t Enemies = 0;
    engine::Ref<engine::GameObject> Cutscene;
    float CutscneTime = 8;
    bool changeAidbox = false;
    engine::Ref<engine::GameObject> orignal;
    engine::Ref<engine::GameObject> DogmouthBox;

    template <class D>
    static void describe(D& d) {
        using C = RuvakLevel;
        d.field("lData", &C::lData);
        d.field("Enemies", &C::Enemies);
        d.field("Cutscene", &C::Cutscene);
        d.field("CutscneTime", &C::CutscneTime);
        d.field("changeAidbox", &C::changeAidbox);
        d.field("orignal", &C::orignal);
        d.field("DogmouthBox", &C::DogmouthBox);
    }

protected:
    void awake() override;
    void start() override;

private:
    engine::Sequence introCutscene();
};

} // namespace game
