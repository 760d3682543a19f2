#pragma once
// The mission hub of a police-dog gameplay scene: one place where the mission modules find each other.
// Declared with the slot the HUD's start-of-play confirmation uses (`cutScr`); the other module slots
// (distance bar, bomb defusal, first aid, direction arrow) and the index table come with the missions.

#include "game/missions/cutscene_camOnly.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <map>
#include <string>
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

    // First one wins.
    inline static engine::Ref<bridgeUtils> instance;

    std::vector<engine::Ref<engine::Transform>> listTrs;
    std::vector<indexData> indexes;
    engine::Ref<cutscene_camOnly> cutScr;
    std::map<std::string, int> dict;

    template <class D>
    static void describe(D& d) {
        d.field("listTrs", &bridgeUtils::listTrs);
        d.field("cutScr", &bridgeUtils::cutScr);
    }

protected:
    void awake() override;
    void onDestroy() override;
};

} // namespace game
