#pragma once
// Drives the CarController on its object along a WaypointPath while enabled: steers for a point a
// little ahead on the route, holds `targetSpeed`, slows for sharp corners, and brakes for solid
// things straight ahead (a ray along the car's forward axis from `sensorOffset` ahead of its origin,
// past its own bodywork, `sensorLength` long, against `obstacleMask`). Disabled, it stops giving input: the
// car coasts to rest under its parking brake unless the player is given control.
//
// Units: speeds km/h, distances m, angles degrees.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/LayerMask.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/WaypointPath.h"

namespace engine {

class CarController;

class AiCarController final : public Component {
public:
    WaypointPath* path() const { return path_.get(); }
    void setPath(WaypointPath* path);
    int currentWaypoint() const { return current_; }
    void setCurrentWaypoint(int index) { current_ = index; }
    float targetSpeed() const { return targetSpeed_; }
    void setTargetSpeed(float kmh);
    LayerMask obstacleMask() const { return obstacleMask_; }
    void setObstacleMask(LayerMask mask) { obstacleMask_ = mask; }
    // Stopped at the last waypoint of a route it does not loop.
    bool finished() const { return finished_; }
    // An obstacle was within the sensor at the last step.
    bool obstacleAhead() const { return obstacle_; }

    template <class D>
    static void describe(D& d) {
        d.field("path", &AiCarController::path_);
        d.field("currentWaypoint", &AiCarController::current_, unit("waypoint index"));
        d.field("targetSpeed", &AiCarController::targetSpeed_, unit("km/h"));
        // The speed for a 90 degree corner.
        d.field("cornerSpeed", &AiCarController::cornerSpeed_, unit("km/h"));
        d.field("reachDistance", &AiCarController::reachDistance_, unit("m"));
        d.field("sensorOffset", &AiCarController::sensorOffset_, unit("m"));
        d.field("sensorLength", &AiCarController::sensorLength_, unit("m"));
        d.field("obstacleMask", &AiCarController::obstacleMask_);
        d.field("loop", &AiCarController::loop_);
        d.method("setTargetSpeed", &AiCarController::setTargetSpeed);
    }

protected:
    void awake() override;
    void fixedUpdate() override;

private:
    Ref<WaypointPath> path_;
    int current_ = 0;
    float targetSpeed_ = 40;
    float cornerSpeed_ = 20;
    float reachDistance_ = 4;
    float sensorOffset_ = 2.5f;
    float sensorLength_ = 8;
    LayerMask obstacleMask_{LayerMask::Nothing};
    bool loop_ = true;

    Ref<CarController> car_;
    bool finished_ = false;
    bool obstacle_ = false;
};

} // namespace engine
