// Small scene behaviours of the vehicle modes: the field-of-view clamp, spinning display wheels and
// the frame-rate readout.
#include "tests/game/economy/EconomyWorld.h"

#include "game/modes/cameraSpeedEffect.h"
#include "game/modes/showFPS.h"
#include "game/modes/wheelGhumao.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"

namespace economy_test {
namespace {

using engine::GameObject;
using SmallBehaviours = EconomyWorld;

TEST_F(SmallBehaviours, TheFieldOfViewFollowsTheWantedValueWithinItsLimits) {
    GameObject& go = GameObject::create("Camera");
    auto& cam = go.addComponent<engine::Camera>();
    auto& fx = go.addComponent<game::cameraSpeedEffect>();
    ASSERT_EQ(fx.cam.get(), &cam) << "the camera on the same object";
    for (auto [wanted, shown] : {std::pair{45.0f, 60.0f}, {75.0f, 75.0f}, {120.0f, 90.0f}, {60.0f, 60.0f}}) {
        fx.perspective = wanted;
        frames(1);
        EXPECT_FLOAT_EQ(cam.fieldOfView(), shown) << "wanted " << wanted;
    }
}

TEST_F(SmallBehaviours, DisplayWheelsTurnTheirSpeedInDegreesEachFrameAboutTheirAxle) {
    GameObject& car = GameObject::create("Car");
    GameObject& tire = GameObject::create("Tire");
    tire.transform().setParent(&car.transform(), false);
    car.transform().setEulerAngles({0, 90, 0});
    auto& spin = car.addComponent<game::wheelGhumao>();
    spin.tires = {engine::Ref<engine::Transform>(&tire.transform())};
    spin.speed = 10;
    frames(3);
    const engine::Vector3 e = tire.transform().localEulerAngles();
    EXPECT_NEAR(engine::Mathf::deltaAngle(e.x, 30), 0, 1e-3f);
    EXPECT_NEAR(engine::Mathf::deltaAngle(e.y, 0), 0, 1e-3f);
    // Axle stays the wheel's own x axis whatever the car's heading.
    EXPECT_LT((tire.transform().right() - car.transform().right()).magnitude(), 1e-4f);
}

TEST_F(SmallBehaviours, TheFrameRateReadoutSettlesOnTheFrameRateAndIgnoresThePause) {
    GameObject& go = GameObject::create("Fps");
    auto& text = go.addComponent<engine::Text>();
    auto& fps = go.addComponent<game::showFPS1>();
    fps.fpsText = &text;
    frames(120, 1.0 / 60);
    // Rounded up, so a rate settling from either side reads 60 or 61.
    EXPECT_NEAR(std::stoi(text.text()), 60, 1);
    engine::Time::setTimeScale(0.0001f);
    frames(120, 1.0 / 30);
    EXPECT_NEAR(std::stoi(text.text()), 30, 1) << "a paused game still draws 30 frames a second";
}

} // namespace
} // namespace economy_test
