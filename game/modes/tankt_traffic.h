#pragma once
// The tank mode's traffic: this container slides toward the tank like the road, and its cars (each
// with a carFwd) drive along it. A car that is hit or shot is moved `totalDistance` ahead of where it
// was, plus a spacing; with `recycleBehind` above 0 a car left that far behind the tank comes back
// ahead the same way, so the road never runs out of traffic.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace game {

class tankt_traffic final : public engine::Component {
public:
    // Last one wins.
    inline static engine::Ref<tankt_traffic> instance;

    engine::Ref<engine::Transform> mainTank;
    bool forward_b = false;
    int forward = -1;
    float speed = 10;
    float speed_vehicles = 0;
    engine::Vector3 vect{0, 0, 1};
    int index_tr = 0;
    int index_tr_previous = 0;
    int index_tr_next = 0;
    float totalDistance = 150;
    float offset_ = 10;
    // Metres behind the tank past which a car comes back ahead; 0 leaves passed cars behind.
    float recycleBehind = 0;
    // Parent of the cars checked for recycling (default: this object).
    engine::Ref<engine::Transform> cars;
    // World x of the lanes; a car coming back from behind takes one of them at random.
    std::vector<float> laneX;

    template <class D>
    static void describe(D& d) {
        using C = tankt_traffic;
        d.field("mainTank", &C::mainTank);
        d.field("forward_b", &C::forward_b);
        d.field("speed", &C::speed, engine::atLeast(0).in("m/s"));
        d.field("speed_vehicles", &C::speed_vehicles);
        d.field("vect", &C::vect);
        d.field("totalDistance", &C::totalDistance, engine::atLeast(0).in("m"));
        d.field("offset_", &C::offset_, engine::atLeast(0).in("m"));
        d.field("recycleBehind", &C::recycleBehind, engine::atLeast(0).in("m"));
        d.field("cars", &C::cars);
        d.field("laneX", &C::laneX);
    }

    void re_use_vehicleB(engine::Transform& other, float mul);
    void re_use_vehicleA(engine::Transform& other);
    void destructedVehicle(engine::Transform& other);
    void destructedVehicle2() {}

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    engine::Vector3 ahead() const;
};

} // namespace game
