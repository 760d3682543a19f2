// The walker's head look-at: a turn from the body's facing toward the target and a nod, each clamped
// to the neck's reach, never a roll, always put on the head as it sits on the body (so it never piles
// up frame on frame).
#include "game/modes/GenericIks.h"

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Quaternion;
using engine::Vector3;

TEST(GenericIksLook, TheHeadTurnsTowardTheTargetWithinTheNecksReach) {
    struct Case {
        const char* what;
        Quaternion body;
        Vector3 look;
        float wantedYawFromBody;
        float wantedPitchUp;
    };
    const Quaternion turned = Quaternion::euler(0, 90, 0);
    const Case cases[] = {
        {"ahead: no turn", Quaternion::identity(), {0, 0, 1}, 0, 0},
        {"40 degrees right: all of it", Quaternion::identity(), {std::sin(0.698f), 0, std::cos(0.698f)}, 40, 0},
        {"straight right: the neck's 75", Quaternion::identity(), {1, 0, 0}, 75, 0},
        {"behind and left: 75 to the left", Quaternion::identity(), {-0.2f, 0, -1}, -75, 0},
        {"a body facing +x looking at -z: 75 to its right", turned, {0, 0, -1}, 75, 0},
        {"down, left and a little behind: turn and nod, each within reach", Quaternion::identity(),
         {-1, -2, -0.1f}, -75, -40},
        {"a little up ahead: all of the nod", turned, {1, 0.36f, 0}, 0, 19.8f},
    };
    // The head bone's own axes: tilted on the body, as a rig might have it.
    const Quaternion headInBody = Quaternion::euler(-90, 0, 0);
    for (const Case& c : cases) {
        const Quaternion head = game::GenericIks::lookRotation(c.body, headInBody, c.look.normalized());
        // The head's own frame brought back to the body's, without the rig's tilt.
        const Quaternion inBody = Quaternion::inverse(c.body) * head * Quaternion::inverse(headInBody);
        const Vector3 seen = inBody * Vector3(0, 0, 1);
        const Vector3 top = inBody * Vector3(0, 1, 0);
        const float yaw = std::atan2(seen.x, seen.z) * 57.29578f;
        const float pitch = std::asin(seen.y) * 57.29578f;
        EXPECT_NEAR(yaw, c.wantedYawFromBody, 0.5f) << c.what;
        EXPECT_NEAR(pitch, c.wantedPitchUp, 0.5f) << c.what;
        // No roll: the head's top stays in the upright plane through its line of sight.
        EXPECT_NEAR(Vector3::dot(top, Vector3::cross(Vector3(0, 1, 0), seen).normalized()), 0, 1e-3) << c.what;
        // The same frame again gives the same head: nothing carries over.
        EXPECT_NEAR(Quaternion::angle(head, game::GenericIks::lookRotation(c.body, headInBody, c.look.normalized())),
                    0, 1e-3)
            << c.what;
    }
}

} // namespace
