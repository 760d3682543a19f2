#pragma once
// The mission hub of a police-dog gameplay scene: one place where the mission modules find each other.
// It does no mission work of its own; every police-dog scene fills all five module slots.

#include "game/missions/BombDiffuse.h"
#include "game/missions/aidBoxModule.h"
#include "game/missions/cutscene_camOnly.h"
#include "game/missions/directionArrowMod.h"
#include "game/missions/distanceNavBar.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class bridgeUtils : public engine::Component {
public:
    struct indexData {
        int index = 0;
        std::string key;
        template <class D>
        static void describe(D& d) {
            d.field("index", &indexData::index);
            d.field("key", &indexData::key);
        }
    };

    // The mark of an entry of `indexes` nobody has assigned.
    static constexpr int Unassigned = -10;

    // First one wins.
    inline static engine::Ref<bridgeUtils> instance;

    std::vector<engine::Ref<engine::Transform>> listTrs;
    // One entry per element of listTrs, made when the scene starts.
    std::vector<indexData> indexes;
    engine::Ref<distanceNavBar> distanceScr;
    engine::Ref<BombDiffuse> bombDiffScr;
    engine::Ref<aidBoxModule> aidboxScr;
    engine::Ref<directionArrowMod> directionScr;
    engine::Ref<cutscene_camOnly> cutScr;
    std::map<std::string, int> dict;

    template <class D>
    static void describe(D& d) {
        d.field("listTrs", &bridgeUtils::listTrs);
        d.field("distanceScr", &bridgeUtils::distanceScr);
        d.field("bombDiffScr", &bridgeUtils::bombDiffScr);
        d.field("aidboxScr", &bridgeUtils::aidboxScr);
        d.field("directionScr", &bridgeUtils::directionScr);
        d.field("cutScr", &bridgeUtils::cutScr);
    }

    // Logs the name, looks it up and reports "component not found!": no component is handed out here.
    engine::Component* getComponent123(const engine::Component* component);
    engine::Component* getComponent123(std::string_view typeName);

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;
};

} // namespace game
