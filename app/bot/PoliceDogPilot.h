#pragma once
// The bot in the police-dog missions (scene 3). It takes the current objective from the mission
// modules as a player reads it off the screen (the bomb, the thing to find, the first-aid box and then
// the injured person, the thief the distance bar points at), plans a path to it on the navigation mesh
// and runs the dog along it with the same camera-relative stick a player uses ("Horizontal",
// "Vertical", "Fire2" to run), presses "pickUp" at the box, bites thieves and the robots in its way,
// gives robots room as it passes them, and jumps when it is stuck.

#include "app/bot/Pilot.h"

#include "engine/math/Vector3.h"

#include <optional>
#include <vector>

namespace engine {
class NavigationSystem;
}

namespace app::bot {

class PoliceDogPilot final : public Pilot {
public:
    // Seconds between two path plans; a moving target is followed at this rate.
    static constexpr double ReplanInterval = 0.25;
    // Horizontal metres at which a path corner counts as reached.
    static constexpr float CornerReached = 0.6f;
    // Run (x2.5) while the path ahead is at least this long and the dog faces along it.
    static constexpr float RunDistance = 8;
    static constexpr float RunAngle = 30;
    static constexpr float ChaseRunDistance = 3;
    // Less than this many metres in StuckWindow seconds while trying to go somewhere: stuck.
    static constexpr float StuckMetres = 0.5f;
    static constexpr double StuckWindow = 1.5;
    // A thief's middle this close and in front of the dog is in reach of its mouth; bites this often.
    static constexpr float BiteReach = 1.6f;
    static constexpr double BiteInterval = 0.4;
    // Robots closer than this push the dog's way aside.
    static constexpr float DodgeRadius = 5;
    // Metres a way through a portal must save to be taken (the teleport and its cool-down).
    static constexpr float PortalPenalty = 5;

    std::string name() const override { return "police dog"; }
    bool claims(const PilotContext& context) const override;
    void drive(PilotContext& context) override;
    void sceneChanged() override;
    std::string explainFailure() const override;

    // The stick ("Horizontal", "Vertical") that turns a camera-relative walker to face `wantedYaw`
    // when the view looks along `cameraYaw` (degrees, 0 along +z, 90 along +x), scaled by `speed`
    // (0..1). It follows the walking controller's rule: the facing is the view's yaw, plus 180 when
    // pulled back, plus 90 times the sideways axis (mirrored when pulled back).
    struct Stick {
        float horizontal = 0;
        float vertical = 0;
    };
    static Stick stickFor(float wantedYaw, float cameraYaw, float speed);

private:
    struct Goal {
        engine::Vector3 position;
        // Metres from the goal at which the dog stops pushing.
        float stopWithin = 0.5f;
        // Hold this on-screen button (the pick-up) instead of moving on.
        const char* holdButton = nullptr;
        // Bite when this close (a thief).
        bool bite = false;
    };
    std::optional<Goal> currentGoal() const;
    void steer(PilotContext& context, const engine::Vector3& from, const Goal& goal);
    // The yaw toward `next`, bent away from robots close by (biting the one in front).
    float dodge(PilotContext& context, const engine::Vector3& from, const engine::Vector3& next);
    // Corners from `from` to `to` on the navigation mesh, or to a portal whose partner is the shorter
    // way on; empty when neither reaches.
    std::vector<engine::Vector3> plan(engine::NavigationSystem* nav, const engine::Vector3& from,
                                      const engine::Vector3& to) const;

    std::vector<engine::Vector3> path_;
    engine::Vector3 plannedFor_;
    double plannedAt_ = -1e9;
    engine::Vector3 stuckFrom_;
    double stuckSince_ = 0;
    double detourUntil_ = -1;
    float detourSide_ = 1;
    double lastBite_ = -1e9;
    int biteCount_ = 0;
    double lastJump_ = -1e9;
    double lastTrace_ = -1e9;
};

} // namespace app::bot
