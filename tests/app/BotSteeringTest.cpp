// The bot's stick for a camera-relative walker: whatever way the bot wants to go and wherever the view
// looks, the stick it writes turns the walking controller to exactly that way, and never to "stand
// still" (the controller stops when the two axes cancel out).

#include "app/bot/PoliceDogPilot.h"

#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The facing the walking controller turns to for a stick (its steering rule).
float facingFor(app::bot::PoliceDogPilot::Stick s, float cameraYaw) {
    float yaw = cameraYaw;
    float h = 1;
    if (s.vertical < 0) {
        yaw += 180;
        h = -1;
    }
    return yaw + 90 * s.horizontal * h;
}

TEST(BotSteering, TheStickTurnsTheWalkerTheWayTheBotWantsFromAnyView) {
    for (const float camera : {0.0f, 170.0f, -100.0f}) {
        for (const float offset : {0.0f, 30.0f, 89.0f, 90.0f, 91.0f, 135.0f, 180.0f, -179.0f, -135.0f, -90.5f,
                                   -90.0f, -89.5f, -45.0f, -1.0f}) {
            for (const float speed : {1.0f, 0.3f}) {
                SCOPED_TRACE(testing::Message()
                             << "camera " << camera << ", wanted " << camera + offset << ", speed " << speed);
                const auto stick = app::bot::PoliceDogPilot::stickFor(camera + offset, camera, speed);
                EXPECT_NEAR(engine::Mathf::deltaAngle(camera + offset, facingFor(stick, camera)), 0, 1.0f);
                EXPECT_LE(std::abs(stick.horizontal), 1);
                EXPECT_LE(std::abs(stick.vertical), 1);
                EXPECT_GE(std::abs(stick.vertical + stick.horizontal), 0.02f);
            }
        }
    }
}

TEST(BotSteering, ASlowerStickKeepsItsWayAndWalksSlower) {
    // The walker's speed is |vertical| + |horizontal|.
    const auto fast = app::bot::PoliceDogPilot::stickFor(20, 0, 1);
    const auto slow = app::bot::PoliceDogPilot::stickFor(20, 0, 0.4f);
    EXPECT_FLOAT_EQ(fast.horizontal, slow.horizontal);
    EXPECT_LT(std::abs(slow.vertical) + std::abs(slow.horizontal),
              std::abs(fast.vertical) + std::abs(fast.horizontal));
}

} // namespace
