// The follow cameras: view cycling, yaw smoothing toward the car's heading, the wall check that
// keeps the camera in front of a wall, and the kit camera's settings from the car's size.
#include "tests/game/economy/EconomyWorld.h"

#include "game/modes/CarCameraConfig.h"
#include "game/modes/RearLookAt.h"
#include "game/modes/VehicleCamera.h"
#include "game/modes/VehicleCameraExcludePR.h"
#include "game/modes/VehicleCameraO.h"
#include "game/modes/smoothFollowPosition.h"
#include "game/modes/wallDetcZ.h"

#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Preferences.h"
#include "engine/render/MeshRenderer.h"
#include "engine/vehicles/CarCameraRig.h"

#include <cmath>

namespace economy_test {
namespace {

using engine::GameObject;
using engine::Vector3;

// The cameras' line-of-sight masks hold just this layer. The cars are not put on it, so a camera's
// ray cannot stop at the car it follows.
constexpr int WallLayer = 8;

GameObject& child(GameObject& parent, const std::string& name) {
    GameObject& go = GameObject::create(name);
    go.transform().setParent(&parent.transform(), false);
    return go;
}

// A car with `views` view points under its second child.
GameObject& car(int views) {
    // Body has to be created before Views: the cameras take their view points from the car's
    // second child, index 1. With no views the holder is still there, only empty.
    GameObject& c = GameObject::create("Car");
    child(c, "Body");
    GameObject& holder = child(c, "Views");
    for (int i = 0; i < views; ++i) {
        child(holder, "View" + std::to_string(i)).transform().setLocalPosition({static_cast<float>(i + 1), 3, -2});
    }
    return c;
}

GameObject& wall(const Vector3& at, const Vector3& size) {
    GameObject& w = GameObject::create("Wall");
    w.setLayer(WallLayer);
    w.transform().setPosition(at);
    w.addComponent<engine::BoxCollider>().setSize(size);
    return w;
}

class FollowCameras : public EconomyWorld {
protected:
    // The base set-up has to come first, because the input system is installed into the engine it
    // provides.
    void SetUp() override {
        EconomyWorld::SetUp();
        input_ = &engine::InputSystem::install(engine());
    }
    // Down for one frame and up for the next, so that one tap is one key press and the following
    // tap is seen as a new one.
    void tap(engine::KeyCode key) {
        input_->keyEvent(key, true);
        frames(1);
        input_->keyEvent(key, false);
        frames(1);
    }
    engine::InputSystem* input_ = nullptr;
};

TEST_F(FollowCameras, KeyCCyclesThroughTheViewPointsBackToFollowMode) {
    GameObject& c = car(2);
    auto& cam = GameObject::create("Camera").addComponent<game::VehicleCamera>();
    cam.target = &c.transform();
    // The test only makes room for two view points. The camera fills the slots from the car's
    // children during the frames below, as the assertion then confirms.
    cam.cameraSwitchView.resize(2);
    frames(2);
    ASSERT_EQ(cam.cameraSwitchView[1].get(), c.transform().child(1)->child(1));
    // Switch 0 is follow mode, and 1 and 2 are the two view points, so three taps come back to the
    // start.
    for (int expected : {1, 2, 0}) {
        tap(engine::KeyCode::C);
        EXPECT_EQ(cam.Switch, expected);
    }
    EXPECT_FLOAT_EQ(cam.rotationSmooth, 1.4f) << "the key leaves the turning rate alone";
    // In a view point the camera travels there at 5.2 units per second at most.
    tap(engine::KeyCode::C);
    const Vector3 from = cam.transform().position();
    frames(6);
    const float moved = (cam.transform().position() - from).magnitude();
    EXPECT_GT(moved, 0.0f);
    // The limit allows seven frames of travel for the six that run, plus a small rounding margin.
    EXPECT_LE(moved, 5.2f * 7 * Frame + 1e-3f);
}

// The rate of 3 needs both view 2 and vehicle 0, and a missing VehicleNo counts as vehicle 0. The
// other cases here get 1.4.
TEST_F(FollowCameras, CameraSwitchSetsTheTurningRateForTheFirstCarsSecondView) {
    struct Case {
        bool stored;
        int vehicleNo;
        int view;
        float rate;
    };
    // The two cases without a stored number have to come first, because VehicleNo stays in the
    // preferences once a case has written it.
    for (const Case& k : {Case{false, 0, 2, 3.0f}, Case{false, 0, 1, 1.4f}, Case{true, 1, 2, 1.4f},
                          Case{true, 0, 2, 3.0f}}) {
        if (k.stored) {
            engine::Preferences::setInt("VehicleNo", k.vehicleNo);
        }
        GameObject& c = car(2);
        auto& cam = GameObject::create("Camera").addComponent<game::VehicleCamera>();
        cam.target = &c.transform();
        cam.cameraSwitchView.resize(2);
        frames(1);
        cam.CameraSwitch(k.view);
        EXPECT_EQ(cam.Switch, k.view);
        EXPECT_FLOAT_EQ(cam.rotationSmooth, k.rate) << "vehicle " << k.vehicleNo << " view " << k.view;
        // Without an argument the call moves on one view. Two calls from view 2 go to 0 and then
        // 1, and from view 1 they go to 2 and then 0.
        cam.CameraSwitch();
        cam.CameraSwitch();
        EXPECT_EQ(cam.Switch, k.view == 2 ? 1 : 0) << "three views wrap after the last";
        // The car and camera go before the next case builds its own, and the extra frame lets the
        // removal finish.
        engine::destroy(engine::Ref<engine::Object>(&c));
        engine::destroy(engine::Ref<engine::Object>(&cam.gameObject()));
        frames(1);
    }
}

TEST_F(FollowCameras, YawEasesTowardTheCarsHeadingTheShortWayRound) {
    GameObject& c = car(0);
    c.transform().setEulerAngles({0, 10, 0});
    auto& cam = GameObject::create("Camera").addComponent<game::VehicleCamera>();
    cam.target = &c.transform();
    // Starts 40 degrees short of the car's heading, on the other side of 0. Smoothing the plain
    // numbers would turn 320 degrees down through 180 instead.
    cam.transform().setEulerAngles({0, 330, 0});
    frames(1);
    float yaw = cam.transform().eulerAngles().y;
    // From 330 toward 10 is +40 across 0, never through 180.
    EXPECT_TRUE(yaw > 330 || yaw < 10) << yaw;
    frames(9);
    yaw = cam.transform().eulerAngles().y;
    EXPECT_TRUE(yaw > 330 || yaw < 10) << yaw;
    // deltaAngle gives the shortest signed difference, so 350 against 10 counts as -20 and not
    // 340.
    EXPECT_GT(std::fabs(engine::Mathf::deltaAngle(yaw, 10)), 1.0f) << "0.3 s smoothing: still on its way";
    // Two seconds is well over six times the 0.3 s smoothing, enough for the yaw to settle within
    // half a degree.
    seconds(2);
    yaw = cam.transform().eulerAngles().y;
    EXPECT_NEAR(engine::Mathf::deltaAngle(yaw, 10), 0, 0.5f);
    EXPECT_NEAR(cam.transform().eulerAngles().x, 20, 0.01f);
    // At rest: 5 behind the point 1 above the car along the pitched backward direction.
    const Vector3 expected = c.transform().position() + Vector3{0, 1, 0} +
                             cam.transform().rotation() * Vector3{0, 0, -1} * 5.0f;
    // With the pitch of 20 the 5 units split into about 4.70 back and 1.71 up, which puts the
    // camera some 2.71 above the car.
    EXPECT_LT((cam.transform().position() - expected).magnitude(), 1e-3f);
}

TEST_F(FollowCameras, BalanceAddsTheCarsPitchAndTheOVariantKeepsItsOwnAngle) {
    GameObject& c = car(0);
    c.transform().setEulerAngles({10, 0, 0});
    auto& cam = GameObject::create("Camera").addComponent<game::VehicleCamera>();
    cam.target = &c.transform();
    // With this on, the car's pitch of 10 is added to the camera's usual 20, giving the 30
    // expected below. The other camera follows a car pitched just the same and still holds its own
    // 35.
    cam.balanceAx = true;
    GameObject& c2 = car(0);
    c2.transform().setEulerAngles({10, 0, 0});
    auto& o = GameObject::create("CameraO").addComponent<game::VehicleCameraO>();
    o.target = &c2.transform();
    o.Angle = 35;
    frames(2);
    EXPECT_NEAR(cam.Angle_x_r, 30, 0.01f);
    EXPECT_NEAR(cam.transform().eulerAngles().x, 30, 0.01f);
    EXPECT_NEAR(o.transform().eulerAngles().x, 35, 0.01f);
}

TEST_F(FollowCameras, AWallBehindTheCarPullsEveryCameraInFrontOfIt) {
    // The car faces +z at the origin; a wall stands across the line behind it so that the backward
    // ray from the raised origin meets it 2 units out.
    GameObject& c = car(0);
    auto& cam = GameObject::create("Camera").addComponent<game::VehicleCamera>();
    cam.target = &c.transform();
    // Both angles are set to 0 so that the camera looks level and its ray runs straight back along
    // -z at height 1. At the usual pitch the ray would climb and meet the wall at a longer
    // distance.
    cam.AngleX = 0;
    cam.Angle_x_r = 0;
    cam.lineOfSightMask = engine::LayerMask::of({WallLayer});
    // The near face is at -2.5 + 0.5 = -2, nearer than the camera's normal 5, so the wall decides
    // the distance.
    wall({0, 1, -2.5f}, {10, 10, 1});
    frames(3);
    const Vector3 origin{0, 1, 0};
    EXPECT_NEAR((cam.transform().position() - origin).magnitude(), 2.0f, 1e-3f);
    // The returned value is the distance the camera may use along the given direction: to the wall
    // if the ray meets one, otherwise the full 5.
    EXPECT_NEAR(cam.AdjustLineOfSight(origin, {0, 0, -1}), 2.0f, 1e-3f);
    EXPECT_NEAR(cam.AdjustLineOfSight(origin, {0, 0, 1}), 5.0f, 1e-6f) << "open side: full distance";

    // The variant that keeps its own rotation: it looks along +z, so it hangs back along -z too.
    auto& ex = GameObject::create("CameraEx").addComponent<game::VehicleCameraExcludePR>();
    ex.target = &c.transform();
    ex.lineOfSightMask = engine::LayerMask::of({WallLayer});
    ex.transform().setEulerAngles({0, 0, 0});
    frames(2);
    EXPECT_NEAR(ex.transform().position().z, -2.0f, 1e-3f);
    // This camera hangs back from the car's own height, not from 1 above it. The wall reaches from
    // y = -4 to 6, so it blocks this lower line as well.
    EXPECT_NEAR(ex.transform().position().y, 0.0f, 1e-3f);
    EXPECT_NEAR(ex.transform().eulerAngles().y, 0.0f, 1e-3f);

    // The wall keeper behind a pivot settles in front of the wall too.
    GameObject& pivot = GameObject::create("Pivot");
    pivot.transform().setPosition({0, 1, 0});
    GameObject& hanging = child(pivot, "Cam");
    // The resting place is at world z = -5, beyond the wall, so the keeper has to bring the camera
    // forward by 3.
    hanging.transform().setLocalPosition({0, 0, -5});
    auto& keeper = hanging.addComponent<game::wallDetcZ>();
    keeper.lineOfSightMask = engine::LayerMask::of({WallLayer});
    // The keeper gets a second to settle, and its check allows a wider margin than the cameras
    // above.
    seconds(1);
    EXPECT_NEAR(hanging.transform().position().z, -2.0f, 1e-2f);
}

TEST_F(FollowCameras, WalkingCameraEasesItsHeightAndStaysBehindAlongWorldZ) {
    GameObject& walker = GameObject::create("Walker");
    walker.transform().setPosition({3, 0, 7});
    auto& cam = GameObject::create("Camera").addComponent<game::smoothFollowPosition>();
    frames(1);
    EXPECT_EQ(cam.transform().position(), Vector3(0, 0, 0)) << "no target: left alone";
    cam.target = &walker.transform();
    cam.distance = 4;
    cam.heightDamping = 2;
    frames(1);
    EXPECT_NEAR(cam.transform().position().x, 3, 1e-4f);
    // Sideways and depth are taken over in a single frame: x is the walker's 3, and z is 7 less
    // the distance of 4. Only the height is eased, so after this frame it is still under 1 on its
    // way to 5.
    EXPECT_NEAR(cam.transform().position().z, 3, 1e-4f);
    EXPECT_GT(cam.transform().position().y, 0.0f);
    EXPECT_LT(cam.transform().position().y, 1.0f);
    seconds(4);
    EXPECT_NEAR(cam.transform().position().y, 5, 0.01f);
}

TEST_F(FollowCameras, RearViewLooksAwayFromItsTarget) {
    GameObject& root = GameObject::create("Car");
    GameObject& front = child(root, "Front");
    front.transform().setLocalPosition({0, 0, 2});
    GameObject& mirror = child(root, "Mirror");
    mirror.transform().setLocalPosition({0, 0, 1});
    auto& rear = mirror.addComponent<game::RearLookAt>();
    rear.target = &front.transform();
    frames(1);
    // The target lies at z = 2, in front of the mirror at z = 1, so looking at it would give +z.
    // The expected forward is the exact opposite.
    EXPECT_LT((mirror.transform().forward() - Vector3{0, 0, -1}).magnitude(), 1e-4f);
}

TEST_F(FollowCameras, CarSizeSetsTheKitCameraDistanceAndHeight) {
    // One rig serves both cases. It is never handed to the config, which has to find it when
    // SetCameraSettings runs.
    auto& rig = GameObject::create("KitCamera").addComponent<engine::CarCameraRig>();
    struct Case {
        float halfExtent;
        float distance;
        float height;
    };
    // The distance is 1.2 times the half-length: 1.5 gives 1.8 and 4 gives 4.8. The height goes
    // from 1 for the short car to 2 for the long one.
    for (const Case& k : {Case{1.5f, 1.8f, 1.0f}, Case{4, 4.8f, 2.0f}}) {
        // A long thin body, turned: measured square to the car, its half-length is the largest extent.
        GameObject& c = GameObject::create("Car");
        GameObject& body = child(c, "Body");
        body.addComponent<engine::MeshRenderer>().setMesh(engine::Mesh::box("Body", {1, 0.5f, k.halfExtent * 2}));
        // The turn has to come before the config is added, since the config measures the car as it
        // is added. Bounds taken at 45 degrees would give the short car (0.5 + 1.5) * 0.707 = 1.41
        // instead of 1.5, and a distance of about 1.7.
        c.transform().setEulerAngles({0, 45, 0});
        auto& config = c.addComponent<game::CarCameraConfig>();
        EXPECT_NEAR(config.distance, k.distance, 1e-4f);
        EXPECT_NEAR(config.height, k.height, 1e-4f);
        EXPECT_NEAR(c.transform().eulerAngles().y, 45, 1e-3f) << "the rotation comes back";
        // Adding the config only works out the values. This call is what passes them on to the
        // rig.
        config.SetCameraSettings();
        EXPECT_NEAR(rig.distance(), k.distance, 1e-4f);
        EXPECT_NEAR(rig.height(), k.height, 1e-4f);
    }
}

} // namespace
} // namespace economy_test
