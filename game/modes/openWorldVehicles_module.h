#pragma once
// Puts the open world's traffic on its routes: half a second after the scene starts, every waypoint
// path under pkgs (in order) takes perWayP of the cars under `cars`, each starting at a different
// waypoint of that path, until the cars run out. A car follows its route with its PathMover (or
// drives it with its AiCarController).
//
// perWayP must not exceed the waypoints of any path; a larger value is cut to the path's waypoints
// with a warning, so no car waits for a start point that cannot exist.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <vector>

namespace engine {
class WaypointPath;
}

namespace game {

class openWorldVehicles_module : public engine::Component {
public:
    engine::Ref<engine::Transform> pkgs;
    engine::Ref<engine::Transform> cars;
    int perWayP = 3;
    int carIndex = 0;
    std::vector<int> arrayWayP;
    // Set once every car has its route.
    bool assigned = false;

    template <class D>
    static void describe(D& d) {
        using C = openWorldVehicles_module;
        d.field("pkgs", &C::pkgs);
        d.field("cars", &C::cars);
        d.field("perWayP", &C::perWayP, engine::atLeast(1));
        d.field("carIndex", &C::carIndex);
    }

    // A start waypoint in [0, max) that no earlier car of this path has.
    int getIndex(int theJFromLoop, int max);

protected:
    void start() override;

private:
    engine::Sequence assign();
    void givePath(engine::Transform& car, engine::WaypointPath& path);
    void setStart(engine::Transform& car, int index);
    void startCar(engine::Transform& car);
};

} // namespace game
