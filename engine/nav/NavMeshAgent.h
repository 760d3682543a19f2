#pragma once
// An object that walks the navigation mesh. While live (enabled, object active) and placed on the
// mesh it follows a path to its destination; the navigation system moves it once per frame with
// scaled deltaTime and writes the transform (see updatePosition, updateRotation). While
// updatePosition is on, game code moving the transform teleports the agent like warp, except that it
// keeps heading for its destination; the move is seen at the next path operation or frame.
//
// Path operations (setDestination, isStopped, remainingDistance, pathPending, resetPath, velocity)
// on an agent that is not live or not placed log an error ("only valid on an active agent placed
// on the navigation mesh"), change nothing and getters return defaults. Plain settings can be set
// at any time. Disabling or deactivating removes the agent from the mesh and drops its path;
// re-enabling places it at the nearest mesh point with no path.

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

#include <limits>

namespace engine {

class NavMeshAgent final : public Component {
public:
    // Requests a path to the mesh point nearest `target`; false when there is none (or the agent is
    // not valid). The path may stay pending for a frame.
    bool setDestination(const Vector3& target);
    // The mesh point the last successful setDestination used.
    Vector3 destination() const { return destination_; }

    float speed() const { return speed_; }
    void setSpeed(float metresPerSecond);
    float acceleration() const { return acceleration_; }
    void setAcceleration(float metresPerSecondSquared);
    float angularSpeed() const { return angularSpeed_; }
    void setAngularSpeed(float degreesPerSecond);
    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float metres);
    // Whether the simulated position is written to the transform. Turning it back on moves the
    // transform to the simulated position.
    bool updatePosition() const { return updatePosition_; }
    void setUpdatePosition(bool update);
    // Whether the transform turns toward the movement, at most angularSpeed.
    bool updateRotation() const { return updateRotation_; }
    void setUpdateRotation(bool update) { updateRotation_ = update; }
    // Our meshes are built with world +y up. True: that turn also brings the transform's up axis to
    // +y (the object stands upright on the mesh). False: the turn is only about the transform's own
    // up axis, so a tilt game code gave the object stays.
    bool updateUpAxis() const { return updateUpAxis_; }
    void setUpdateUpAxis(bool update) { updateUpAxis_ = update; }

    // Halts movement along the current path and keeps it; false resumes. A new destination does not
    // clear it.
    bool isStopped() const;
    void setIsStopped(bool stopped);
    // Distance along the current path to its end; infinity when there is no path; the previous value
    // while a path is pending.
    float remainingDistance() const;
    bool pathPending() const;
    bool hasPath() const;
    // Current velocity in m/s (zero when not valid).
    Vector3 velocity() const;
    // The simulated position (the transform's when not placed).
    Vector3 nextPosition() const;
    // True while live and on the mesh.
    bool isOnNavMesh() const { return isActiveAndEnabled() && crowdIndex_ >= 0; }

    // Moves the agent to the mesh point nearest `position` with no path; false when there is none.
    bool warp(const Vector3& position);
    void resetPath();

    template <class D>
    static void describe(D& d) {
        d.field("speed", &NavMeshAgent::speed_, atLeast(0).in("m/s"));
        d.field("acceleration", &NavMeshAgent::acceleration_, above(0).in("m/s²"));
        d.field("angularSpeed", &NavMeshAgent::angularSpeed_, atLeast(0).in("degrees/s"));
        d.field("stoppingDistance", &NavMeshAgent::stoppingDistance_, atLeast(0).in("m"));
        d.field("updatePosition", &NavMeshAgent::updatePosition_);
        d.field("updateRotation", &NavMeshAgent::updateRotation_);
        d.field("updateUpAxis", &NavMeshAgent::updateUpAxis_);
    }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class NavigationSystem;

    // Logs the error for `operation` and returns false when the agent is not valid.
    bool valid(const char* operation) const;
    // Writes the simulated pose to the transform after a crowd update.
    void afterMove(float seconds);

    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float angularSpeed_ = 120.0f;
    float stoppingDistance_ = 0.0f;
    bool updatePosition_ = true;
    bool updateRotation_ = true;
    bool updateUpAxis_ = true;
    bool stopped_ = false;
    bool hasDestination_ = false;
    Vector3 destination_;
    mutable float lastRemaining_ = std::numeric_limits<float>::infinity();
    int crowdIndex_ = -1;
    // The transform position the agent last wrote; any other value was set by game code.
    Vector3 writtenPosition_;
};

} // namespace engine
