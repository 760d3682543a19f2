#pragma once
// Moves its object along a WaypointPath at a steady speed, waypoint after waypoint, by setting the
// transform each fixed step (so kinematic bodies riding on it push what they meet consistently):
// traffic cars, pedestrians and enemy vehicles that follow routes without navigation.
//
// When it starts with a path it is placed on waypoint `startPoint` and heads for the next one. After
// the last waypoint it goes on to the first (`loop`) or stops there. A path with fewer than two
// waypoints, or none, leaves the object where it is.
//
// Units: speed m/s (>= 0), turn speed degrees per second (0 = face the movement at once).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/vehicles/WaypointPath.h"

namespace engine {

class PathMover final : public Component {
public:
    WaypointPath* path() const { return path_.get(); }
    // Heads for waypoint `startPoint` of the new path from where the object is now.
    void setPath(WaypointPath* path);
    int startPoint() const { return startPoint_; }
    // Puts the object on that waypoint (wrapped into the path) and heads for the next one.
    void setStartPoint(int index);
    float speed() const { return speed_; }
    void setSpeed(float metresPerSecond);
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    bool faceMovement() const { return faceMovement_; }
    void setFaceMovement(bool face) { faceMovement_ = face; }
    // Degrees per second the facing turns toward the movement (0 = at once).
    void setTurnSpeed(float degreesPerSecond) { turnSpeed_ = degreesPerSecond > 0 ? degreesPerSecond : 0; }

    void startMoving();
    void stopMoving();
    bool isMoving() const { return moving_; }
    // The waypoint the object is heading for.
    int targetWaypoint() const { return target_; }
    // Laps completed since the last placement (wrapping past the last waypoint counts one).
    int laps() const { return laps_; }
    // Stopped at the last waypoint of a path it does not loop.
    bool reachedEnd() const { return reachedEnd_; }
    // Moves the object along the path by `seconds` of travel (what each fixed step does).
    void advance(float seconds);

    template <class D>
    static void describe(D& d) {
        d.field("path", &PathMover::path_);
        d.field("startPoint", &PathMover::startPoint_, unit("waypoint index"));
        d.field("speed", &PathMover::speed_, unit("m/s"));
        d.field("moving", &PathMover::moving_);
        d.field("loop", &PathMover::loop_);
        d.field("placeAtStart", &PathMover::placeAtStart_);
        d.field("faceMovement", &PathMover::faceMovement_);
        // Turns about +y only.
        d.field("keepUpright", &PathMover::keepUpright_);
        d.field("turnSpeed", &PathMover::turnSpeed_, unit("degrees/s"));
        d.method("startMoving", &PathMover::startMoving);
        d.method("stopMoving", &PathMover::stopMoving);
        d.method("setStartPoint", &PathMover::setStartPoint);
        d.method("setSpeed", &PathMover::setSpeed);
    }

protected:
    void start() override;
    void fixedUpdate() override;

private:
    void face(const Vector3& direction, float seconds);

    Ref<WaypointPath> path_;
    int startPoint_ = 0;
    float speed_ = 8;
    bool moving_ = true;
    bool loop_ = true;
    bool placeAtStart_ = true;
    bool faceMovement_ = true;
    bool keepUpright_ = true;
    float turnSpeed_ = 0;

    int target_ = 0;
    int laps_ = 0;
    bool reachedEnd_ = false;
};

} // namespace engine
