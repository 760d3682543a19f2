#pragma once
// Wrecks for the tank mode's traffic: type A wrecks are pooled children of typeA, reused in turn; bus
// and tanker wrecks are new copies of their templates.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
class Rigidbody;
} // namespace engine

namespace game {

class destuctions : public engine::Component {
public:
    // Last one wins.
    inline static engine::Ref<destuctions> instance;

    engine::Ref<engine::GameObject> typeA;
    int indexTA = 0;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::GameObject> bus;
    engine::Ref<engine::GameObject> oilTanker;

    template <class D>
    static void describe(D& d) {
        using C = destuctions;
        d.field("typeA", &C::typeA);
        d.field("bus", &C::bus);
        d.field("oilTanker", &C::oilTanker);
    }

    void destructVehicleA(const engine::Vector3& tp);
    engine::GameObject* destructVehicleB(const engine::Vector3& tp);
    engine::GameObject* destructVehicleC(const engine::Vector3& tp);

protected:
    void awake() override;
    void onDestroy() override;
};

} // namespace game
