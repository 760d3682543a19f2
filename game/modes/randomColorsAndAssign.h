#pragma once
// Colours a fleet of traffic cars at random and hands out their routes. On creation (assignPATH) child i
// gets path i of `waypointsParent` from waypoint startingPointAsd, and child i + threshHH the same path
// from startingPointAsd2. At start, arraySize coloured copies of `matToSearch` are made and every car
// gets one at random on the renderers named in rNames under its first child.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class randomColorsAndAssign final : public engine::Component {
public:
    std::vector<engine::AssetRef<engine::Material>> colorMats;
    int32_t arraySize = 0;
    std::vector<engine::Color> arrayColors;
    engine::AssetRef<engine::Material> matToSearch;
    std::vector<std::string> rNames;
    // Kept with the scene data: a renderer here draws one material, so slot 0 is the one replaced.
    std::vector<int32_t> rMatIndex;
    bool new1 = false;
    engine::Ref<engine::Transform> waypointsParent;
    int32_t startingPointAsd = 0;
    int32_t startingPointAsd2 = 10;
    int32_t threshHH = 6;
    bool assignPATH = true;

    template <class D>
    static void describe(D& d) {
        using C = randomColorsAndAssign;
        d.field("arraySize", &C::arraySize);
        d.field("arrayColors", &C::arrayColors);
        d.field("matToSearch", &C::matToSearch);
        d.field("rNames", &C::rNames);
        d.field("rMatIndex", &C::rMatIndex);
        d.field("new1", &C::new1);
        d.field("waypointsParent", &C::waypointsParent);
        d.field("startingPointAsd", &C::startingPointAsd);
        d.field("startingPointAsd2", &C::startingPointAsd2);
        d.field("threshHH", &C::threshHH);
        d.field("assignPATH", &C::assignPATH);
    }

protected:
    void awake() override;
    void start() override;
};

} // namespace game
