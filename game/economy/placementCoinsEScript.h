#pragma once
// A level-authoring aid for laying coins by hand: each placement puts the selected coin template at a
// surface point under a group object ("coinsDir" + n); places1 straightens a group into a line. Nothing
// calls it while playing.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

#include <string>
#include <vector>

namespace game {

class placementCoinsEScript : public engine::Component {
public:
    float difference = 1;
    // The key name (as in data/settings.json) that places a coin.
    std::string placementKey = "R";
    std::string gStyle;
    std::vector<engine::Ref<engine::GameObject>> coins;
    int pcIndex = 0;
    engine::Ref<engine::Transform> trt;
    engine::Ref<engine::Transform> tempParent;
    engine::Vector3 eulerANGS_normal;
    bool useNormals = false;
    engine::Vector3 axisFilter{1, 1, 0};

    template <class D>
    static void describe(D& d) {
        using C = placementCoinsEScript;
        d.field("difference", &C::difference);
        d.field("placementKey", &C::placementKey);
        d.field("gStyle", &C::gStyle);
        d.field("coins", &C::coins);
        d.field("pcIndex", &C::pcIndex);
        d.field("trt", &C::trt);
        d.field("useNormals", &C::useNormals);
        d.field("axisFilter", &C::axisFilter);
        d.method("BuildObject", &C::BuildObject);
        d.method("places1", &C::places1);
    }

    // Places a coin at a ray hit; null when there was nothing to place.
    engine::GameObject* placeCoin(const engine::RaycastHit& vec);
    void BuildObject();
    void places1();
    static engine::Vector3 changeAccAxis(const engine::Vector3& orig, const engine::Vector3& axisOff);
};

} // namespace game
