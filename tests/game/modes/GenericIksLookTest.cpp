// The walker's head look-at: the turn from the body's facing toward the target, clamped to the
// neck's reach, always put on the head as it sits on the body (so it never piles up frame on frame).
#include "game/modes/GenericIks.h"

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

namespace {

using engine::Quaternion;
using engine::Vector3;

TEST(GenericIksLook, TheHeadTurnsTowardTheTargetWithinTheNecksReach) {
    struct Case {
        const char* what;
        Quaternion body;
        Vector3 look;
        float wantedYawFromBody;
    };
    const Quaternion turned = Quaternion::euler(0, 90, 0);
    const Case cases[] = {
        {"ahead: no turn", Quaternion::identity(), {0, 0, 1}, 0},
        {"40 degrees right: all of it", Quaternion::identity(), {std::sin(0.698f), 0, std::cos(0.698f)}, 40},
        {"straight right: the neck's 75", Quaternion::identity(), {1, 0, 0}, 75},
        {"behind and left: 75 to the left", Quaternion::identity(), {-0.2f, 0, -1}, -75},
        {"a body facing +x looking at -z: 75 to its right", turned, {0, 0, -1}, 75},
    };
    // The head bone's own axes: tilted on the body, as a rig might have it.
    const Quaternion headInBody = Quaternion::euler(-90, 0, 0);
    for (const Case& c : cases) {
        const Vector3 facing = c.body * Vector3(0, 0, 1);
        const Quaternion head = game::GenericIks::lookRotation(c.body, headInBody, facing, c.look.normalized());
        // What the head faces, brought back to the body's frame without the rig's tilt.
        const Vector3 seen = Quaternion::inverse(c.body) * head * Quaternion::inverse(headInBody) * Vector3(0, 0, 1);
        const float yaw = std::atan2(seen.x, seen.z) * 57.29578f;
        EXPECT_NEAR(yaw, c.wantedYawFromBody, 0.5f) << c.what;
        EXPECT_NEAR(seen.y, 0, 1e-3) << c.what;
        // The same frame again gives the same head: nothing carries over.
        EXPECT_NEAR(Quaternion::angle(head, game::GenericIks::lookRotation(c.body, headInBody, facing,
                                                                          c.look.normalized())),
                    0, 1e-3)
            << c.what;
    }
}

} // namespace
