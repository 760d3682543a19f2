// Vehicle kits: cars and bikes on the raycast vehicle, the follow camera, route followers and the
// minimap, driven through Engine::step on scenes built in code.

#include "engine/anim/AnimSystem.h"
#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicles/AiCarController.h"
#include "engine/vehicles/BikeControl.h"
#include "engine/vehicles/BikeController.h"
#include "engine/vehicles/BikeRiderAnimation.h"
#include "engine/vehicles/CarCameraRig.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/CarKitSettings.h"
#include "engine/vehicles/MapMarker.h"
#include "engine/vehicles/Minimap.h"
#include "engine/vehicles/PathMover.h"
#include "engine/vehicles/VehicleTypes.h"
#include "engine/vehicles/WaypointPath.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace enginetest {
namespace {

using engine::BikeControl;
using engine::BikeController;
using engine::BoxCollider;
using engine::CarController;
using engine::GameObject;
using engine::InputSystem;
using engine::Quaternion;
using engine::Rigidbody;
using engine::Vector2;
using engine::Vector3;
using engine::VehicleWheel;

constexpr double Frame = 0.02;

// Heading about +y in degrees, (-180, 180].
float heading(const engine::Transform& t) {
    const Vector3 f = t.forward();
    return std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
}

class VehicleTest : public EngineTest {
public:
    VehicleTest() {
        engine::registerPhysicsTypes(engine().types());
        engine::registerVehicleTypes(engine().types());
        engine::PhysicsWorld::install(engine());
        input_ = &InputSystem::install(engine());
        GameObject& ground = GameObject::create("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({1000, 1, 1000});
    }

    InputSystem& input() { return *input_; }

    void drive(float steer, float throttle) {
        input().setVirtualAxis("Horizontal", steer);
        input().setVirtualAxis("Vertical", throttle);
    }

    static GameObject& box(const std::string& name, const Vector3& at, const Vector3& size) {
        GameObject& go = GameObject::create(name);
        go.transform().setPosition(at);
        go.addComponent<BoxCollider>().setSize(size);
        return go;
    }

    // A 1200 kg saloon: rear-wheel drive, front steering, brakes on every wheel, wheels visible as
    // children "FL", "FR", "RL", "RR".
    static CarController& makeCar(const std::string& name, const Vector3& at, float headingDegrees = 0) {
        GameObject& go = GameObject::create(name);
        go.transform().setPosition(at);
        go.transform().setRotation(Quaternion::euler(0, headingDegrees, 0));
        go.addComponent<BoxCollider>().setSize({1.8f, 0.6f, 4.2f});
        go.addComponent<Rigidbody>().setMass(1200);
        std::vector<VehicleWheel> wheels;
        const char* names[] = {"FL", "FR", "RL", "RR"};
        for (int i = 0; i < 4; ++i) {
            VehicleWheel w;
            w.position = {i % 2 == 0 ? -0.8f : 0.8f, -0.3f, i < 2 ? 1.3f : -1.3f};
            w.steered = i < 2;
            w.driven = i >= 2;
            w.visual = names[i];
            GameObject& visual = GameObject::create(names[i]);
            visual.transform().setParent(&go.transform(), false);
            visual.transform().setLocalPosition(w.position);
            wheels.push_back(w);
        }
        auto& car = go.addComponent<CarController>();
        car.setWheels(wheels);
        return car;
    }

    // A 200 kg motorbike with its rider, chain drive on the rear wheel.
    static BikeController& makeBike(const std::string& name, const Vector3& at) {
        GameObject& go = GameObject::create(name);
        go.transform().setPosition(at);
        go.addComponent<BoxCollider>().setSize({0.4f, 0.8f, 1.8f});
        go.addComponent<Rigidbody>().setMass(200);
        std::vector<VehicleWheel> wheels(2);
        wheels[0].position = {0, -0.4f, 0.7f};
        wheels[0].steered = true;
        wheels[1].position = {0, -0.4f, -0.7f};
        wheels[1].driven = true;
        for (VehicleWheel& w : wheels) {
            w.radius = 0.33f;
            w.suspensionRestLength = 0.25f;
            w.suspensionStiffness = 40;
        }
        auto& bike = go.addComponent<BikeController>();
        bike.setWheels(wheels);
        go.addComponent<BikeControl>();
        return bike;
    }

    // Runs `seconds` of frames, calling `each` after every frame.
    template <class F>
    void runFor(double seconds, F&& each) {
        const int frames = static_cast<int>(std::lround(seconds / Frame));
        for (int i = 0; i < frames; ++i) {
            engine().step(Frame);
            each();
        }
    }
    void runFor(double seconds) {
        runFor(seconds, [] {});
    }

private:
    InputSystem* input_ = nullptr;
};

// --- Car kit -----------------------------------------------------------------------------------

TEST_F(VehicleTest, CarAcceleratesStraightToJustBelowItsTopSpeed) {
    CarController& car = makeCar("Car", {0, 0.7f, 0});
    car.setMaxSpeed(60);
    runFor(0.5);
    drive(0, 1);
    float fastest = 0;
    float speedAfter2s = 0;
    int frame = 0;
    runFor(15, [&] {
        fastest = std::max(fastest, car.speed());
        if (++frame == 100) {
            speedAfter2s = car.speed();
        }
    });
    // A real car's pace: well under way after two seconds, but not there yet.
    EXPECT_GT(speedAfter2s, 15);
    EXPECT_LT(speedAfter2s, 50);
    EXPECT_GT(car.speed(), 55);
    EXPECT_LE(fastest, 60.5f);
    const Vector3 p = car.transform().position();
    EXPECT_GT(p.z, 150);
    EXPECT_LT(std::fabs(heading(car.transform())), 2.0f) << "a car with the wheel straight drives straight";
    EXPECT_GT(car.transform().up().y, 0.99f);
}

TEST_F(VehicleTest, SteeringTurnsTheCarTheWayTheWheelTurnsAndKeepsItUpright) {
    struct Case {
        float steer;
        float sign;
    };
    for (const Case c : {Case{1, 1}, Case{-1, -1}}) {
        SCOPED_TRACE(c.steer);
        CarController& car = makeCar("Car" + std::to_string(c.steer), {c.steer * 200, 0.7f, 0});
        car.setMaxSpeed(50);
        runFor(0.5);
        drive(0, 1);
        runFor(4);
        ASSERT_GT(car.speed(), 40);
        const float before = heading(car.transform());
        float lowestUp = 1;
        drive(c.steer, 0.6f);
        runFor(2.0, [&] { lowestUp = std::min(lowestUp, car.transform().up().y); });
        const float turned = engine::Mathf::deltaAngle(before, heading(car.transform()));
        EXPECT_GT(turned * c.sign, 30) << "turned " << turned;
        EXPECT_GT(lowestUp, 0.9f) << "the car rolled over in a turn at normal speed";
        EXPECT_GT(car.currentSteerAngle() * c.sign, 0);
        drive(0, 0);
        car.gameObject().setActive(false);
    }
}

TEST_F(VehicleTest, SteeringNarrowsWithSpeed) {
    CarController& car = makeCar("Car", {0, 0.7f, 0});
    runFor(0.5);
    drive(1, 0);
    runFor(1);
    const float standing = car.currentSteerAngle();
    EXPECT_NEAR(standing, car.maxSteerAngle(), 0.5f);
    drive(0, 1);
    runFor(12);
    ASSERT_GT(car.speed(), 90);
    drive(1, 1);
    runFor(0.3);
    EXPECT_LT(car.currentSteerAngle(), standing * 0.6f);
}

TEST_F(VehicleTest, BrakesBringTheCarToRestInASaneDistance) {
    struct Case {
        const char* name;
        float torque;
    };
    // The car's own brakes, and the "stop this car" of game code (a huge torque: locked wheels).
    for (const Case c : {Case{"brakes", 3000}, Case{"locked", 100000000}}) {
        SCOPED_TRACE(c.name);
        CarController& car = makeCar(c.name, {c.torque > 3000 ? 100.0f : -100.0f, 0.7f, 0});
        runFor(0.5);
        drive(0, 1);
        for (int i = 0; i < 1500 && car.speed() < 72; ++i) {
            engine().step(Frame);
        }
        drive(0, 0);
        ASSERT_GT(car.speed(), 70);
        const float startZ = car.transform().position().z;
        car.setBrakeTorque(c.torque);
        car.setBrakeInput(c.torque);
        float stoppedAfter = -1;
        double t = 0;
        runFor(6, [&] {
            t += Frame;
            if (stoppedAfter < 0 && std::fabs(car.speed()) < 0.5f) {
                stoppedAfter = static_cast<float>(t);
            }
        });
        const float distance = car.transform().position().z - startZ;
        ASSERT_GT(stoppedAfter, 0) << "never stopped";
        // 20 m/s on tyres of grip 1: the physical minimum is 20.4 m; a real car needs 25-40 m.
        EXPECT_GT(distance, 19);
        EXPECT_LT(distance, 45);
        EXPECT_LT(stoppedAfter, 4.0f);
        EXPECT_GT(car.transform().up().y, 0.98f);
        EXPECT_LT(std::fabs(car.transform().position().x - (c.torque > 3000 ? 100.0f : -100.0f)), 1.0f)
            << "braked in a straight line";
        car.gameObject().setActive(false);
    }
}

TEST_F(VehicleTest, ThrottleBackwardsBrakesThenReverses) {
    CarController& car = makeCar("Car", {0, 0.7f, 0});
    runFor(0.5);
    drive(0, 1);
    runFor(3);
    ASSERT_GT(car.speed(), 20);
    drive(0, -1);
    runFor(8);
    EXPECT_LT(car.speed(), -10) << "reversing after the stop";
    EXPECT_GE(car.speed(), -car.maxReverseSpeed() - 0.5f);
}

TEST_F(VehicleTest, CarWithoutADriverOrEngineDoesNotMove) {
    struct Case {
        const char* name;
        bool canControl;
        bool engineOn;
    };
    for (const Case c : {Case{"uncontrolled", false, true}, Case{"engine off", true, false}}) {
        SCOPED_TRACE(c.name);
        CarController& car = makeCar(c.name, {c.canControl ? 50.0f : -50.0f, 0.7f, 0});
        car.setCanControl(c.canControl);
        car.setEngineOn(c.engineOn);
        runFor(0.5);
        const Vector3 start = car.transform().position();
        drive(0.5f, 1);
        runFor(3);
        EXPECT_LT(std::fabs(car.speed()), 1.0f);
        EXPECT_LT(Vector3::distance(start, car.transform().position()), 0.3f);
        drive(0, 0);
        car.gameObject().setActive(false);
    }
}

TEST_F(VehicleTest, KitSettingsPickTheKeyboardOrTheTouchInputs) {
    CarController& car = makeCar("Car", {0, 0.7f, 0});
    input().declareAxis("PedalAxis");
    input().declareAxis("WheelAxis");
    input().declareButton("HandbrakeButton");
    car.setTouchInputs("WheelAxis", "PedalAxis", "HandbrakeButton");
    GameObject& kit = GameObject::create("Kit");
    auto& settings = kit.addComponent<engine::CarKitSettings>();
    settings.setControllerType(engine::CarKitSettings::Touch);
    runFor(0.5);
    drive(0, 1);
    runFor(1);
    EXPECT_LT(std::fabs(car.speed()), 1) << "touch set: the keyboard axis is not read";
    input().setVirtualAxis("PedalAxis", 1);
    runFor(1);
    EXPECT_GT(car.speed(), 5);

    input().setVirtualAxis("PedalAxis", 0);
    kit.setActive(false);
    runFor(1);
    EXPECT_GT(car.throttleInput(), 0.9f) << "without settings the keyboard set counts";

    engine::CaptureSink log;
    engine::Log::addSink(&log);
    settings.setControllerType(7);
    engine::Log::removeSink(&log);
    EXPECT_EQ(settings.controllerType(), engine::CarKitSettings::Touch);
    EXPECT_TRUE(log.contains("controller type must be 0 (keyboard) or 1 (touch)"));
}

TEST_F(VehicleTest, KinematicSwitchFreezesTheCarAndItsWheels) {
    CarController& car = makeCar("Car", {0, 0.7f, 0});
    runFor(0.5);
    drive(0.3f, 1);
    runFor(2);
    ASSERT_GT(car.speed(), 10);
    car.setKinematic(true);
    EXPECT_TRUE(car.isKinematic());
    engine().step(Frame);
    const Vector3 at = car.transform().position();
    engine::Transform* wheel = car.transform().find("FL");
    ASSERT_NE(wheel, nullptr);
    const Quaternion wheelTurn = wheel->localRotation();
    const Vector3 wheelAt = wheel->localPosition();
    runFor(1);
    EXPECT_LT(Vector3::distance(at, car.transform().position()), 1e-4f);
    EXPECT_EQ(car.speed(), 0);
    EXPECT_LT(Quaternion::angle(wheelTurn, wheel->localRotation()), 1e-3f);
    EXPECT_LT(Vector3::distance(wheelAt, wheel->localPosition()), 1e-4f);

    // Released, it drives on; the body behind it was rebuilt twice meanwhile.
    car.setKinematic(false);
    runFor(2);
    EXPECT_GT(car.speed(), 10);
    car.setKinematic(true);
    car.setKinematic(false);
    car.getComponent<Rigidbody>()->setMass(1300);
    runFor(1);
    EXPECT_GT(car.speed(), 15);
}

TEST_F(VehicleTest, CarMovedByItsTransformRestsOnItsWheelsAndDrivesThere) {
    // Teleports the way level scripts place a car: the transform only, in any state of the body.
    struct Case {
        const char* name;
        double before;  // seconds run at the first place before the move
        bool kinematic; // moved while kinematic, released right after
    };
    CarController& reference = makeCar("Reference", {-60, 0.7f, 0});
    reference.setCanControl(false);
    for (const Case c : {Case{"before its first step", 0, false}, Case{"while driving", 1.5, false},
                         Case{"while kinematic", 1, true}}) {
        SCOPED_TRACE(c.name);
        CarController& car = makeCar(c.name, {0, 0.7f, 0});
        drive(0, c.before > 0 ? 1.0f : 0.0f);
        runFor(c.before);
        car.setKinematic(c.kinematic);
        car.transform().setPosition({40, 0.7f, 80});
        car.transform().setRotation(Quaternion::euler(0, 90, 0));
        car.setKinematic(false);
        drive(0, 0);
        runFor(1.5);
        EXPECT_TRUE(car.isGrounded());
        EXPECT_NEAR(car.transform().position().y, reference.transform().position().y, 0.05f)
            << "a car resting on its body instead of its wheels sits lower";
        drive(0, 1);
        runFor(2);
        EXPECT_GT(car.speed(), 10);
        EXPECT_GT(car.transform().position().x, 45) << "it drives the way it was turned";
        drive(0, 0);
        car.gameObject().setActive(false);
    }
}

TEST_F(VehicleTest, WheelVisualsFollowTheWheels) {
    CarController& car = makeCar("Car", {0, 0.7f, 0});
    runFor(0.5);
    drive(1, 0.4f);
    runFor(1);
    engine::Transform* front = car.transform().find("FL");
    engine::Transform* rear = car.transform().find("RL");
    // Steered wheels turn with the steering, others do not (the axle, the wheel's local +x, shows it
    // whatever the spin); all sit near their data position.
    auto steerOf = [](const engine::Transform* t) {
        const Vector3 axle = t->localRotation() * Vector3::right();
        return std::atan2(-axle.z, axle.x) * engine::Mathf::Rad2Deg;
    };
    EXPECT_NEAR(steerOf(front), car.currentSteerAngle(), 1.0f);
    EXPECT_NEAR(steerOf(rear), 0, 1.0f);
    EXPECT_LT(Vector3::distance(front->localPosition(), car.wheels()[0].position), 0.3f);
    EXPECT_LT(Vector3::distance(rear->localPosition(), car.wheels()[2].position), 0.3f);
    // Rolling forward spins the wheel about +x, its top going forward.
    const Quaternion before = rear->localRotation();
    engine().step(Frame);
    const Quaternion delta = Quaternion::inverse(before) * rear->localRotation();
    EXPECT_GT(delta.x * delta.w, 0.0f);
    EXPECT_LT(std::fabs(delta.y) + std::fabs(delta.z), 1e-3f);
}

TEST_F(VehicleTest, CarHitsAWallAndStopsInFrontOfIt) {
    CarController& car = makeCar("Car", {0, 0.7f, 0});
    car.setMaxSpeed(120);
    box("Wall", {0, 1.5f, 40}, {20, 3, 0.5f});
    runFor(0.5);
    drive(0, 1);
    float furthest = 0;
    runFor(10, [&] { furthest = std::max(furthest, car.transform().position().z); });
    // The wall's near face is at 39.75 and the car's half length is 2.1: a hard hit may dent the
    // contact for a step, but the car ends up in front of the wall.
    EXPECT_LT(furthest, 39.75f - 2.1f + 0.5f) << "went into or through the wall";
    EXPECT_GT(furthest, 35.0f);
    EXPECT_LT(car.transform().position().z, 39.75f - 2.1f + 0.05f);
    EXPECT_LT(std::fabs(car.speed()), 3.0f);
}

TEST_F(VehicleTest, CarPushesTrafficOutOfTheWay) {
    CarController& car = makeCar("Car", {0, 0.7f, 0});
    GameObject& crate = box("Crate", {0, 0.5f, 25}, {1, 1, 1});
    crate.addComponent<Rigidbody>().setMass(50);
    runFor(0.5);
    drive(0, 1);
    runFor(5);
    EXPECT_GT(crate.transform().position().z, 27) << "the crate was shoved along";
    EXPECT_GT(car.transform().up().y, 0.95f);
}

TEST_F(VehicleTest, BadWheelDataIsReportedAndReplaced) {
    engine::CaptureSink log;
    engine::Log::addSink(&log);
    CarController& car = makeCar("Car", {0, 0.7f, 0});
    std::vector<VehicleWheel> wheels = car.wheels();
    wheels[1].radius = -1;
    wheels[2].suspensionDamping = 4;
    wheels[3].visual = "Nope";
    car.setWheels(wheels);
    runFor(0.2);
    engine::Log::removeSink(&log);
    EXPECT_TRUE(log.contains("wheels[1].radius must be positive"));
    EXPECT_TRUE(log.contains("wheels[2].suspensionDamping must be within 0..1"));
    EXPECT_TRUE(log.contains("wheels[3].visual \"Nope\" names no child"));
    EXPECT_GT(car.wheels()[1].radius, 0);
}

// Car and bike check their wheels the same way, but each under its own name and with its own sizes in
// place of bad ones; only the car reports a damping out of range, the bike holds it to range.
TEST_F(VehicleTest, EachKitReplacesBadWheelSizesWithItsOwn) {
    CarController& car = makeCar("Car", {0, 0.7f, 0});
    BikeController& bike = makeBike("Bike", {10, 0.8f, 0});
    auto spoil = [](std::vector<VehicleWheel> wheels) {
        wheels[0].radius = -1;
        wheels[0].suspensionRestLength = 0;
        wheels[0].suspensionStiffness = std::nanf("");
        wheels[0].suspensionDamping = 3;
        return wheels;
    };
    engine::CaptureSink log;
    engine::Log::addSink(&log);
    car.setWheels(spoil(car.wheels()));
    bike.setWheels(spoil(bike.wheels()));
    engine::Log::removeSink(&log);

    struct Kit {
        const engine::Component& vehicle;
        const std::vector<VehicleWheel>& wheels;
        std::string kind;
        const char* radius;
        const char* restLength;
        const char* stiffness;
        float damping;
    };
    const Kit kits[] = {{car, car.wheels(), "CarController", "0.35", "0.3", "30", 0.4f},
                        {bike, bike.wheels(), "BikeController", "0.33", "0.25", "40", 1.0f}};
    for (const Kit& kit : kits) {
        SCOPED_TRACE(kit.kind);
        const std::string on = kit.kind + " on " + kit.vehicle.gameObject().path() + ": wheels[0].";
        EXPECT_TRUE(log.contains(on + "radius must be positive, got -1; using " + kit.radius)) << log.text();
        EXPECT_TRUE(
            log.contains(on + "suspensionRestLength must be positive, got 0; using " + kit.restLength));
        EXPECT_TRUE(
            log.contains(on + "suspensionStiffness must be positive, got nan; using " + kit.stiffness));
        const VehicleWheel& w = kit.wheels[0];
        EXPECT_FLOAT_EQ(w.radius, std::stof(kit.radius));
        EXPECT_FLOAT_EQ(w.suspensionRestLength, std::stof(kit.restLength));
        EXPECT_FLOAT_EQ(w.suspensionStiffness, std::stof(kit.stiffness));
        EXPECT_FLOAT_EQ(w.suspensionDamping, kit.damping);
    }
    EXPECT_TRUE(log.contains("CarController on " + car.gameObject().path() +
                             ": wheels[0].suspensionDamping must be within 0..1, got 3; using 0.4"));
    EXPECT_FALSE(
        log.contains("BikeController on " + bike.gameObject().path() + ": wheels[0].suspensionDamping"));

    // NaN slips through a clamp; the bike falls back to its defaults instead of simulating NaN.
    std::vector<VehicleWheel> nanWheels = bike.wheels();
    nanWheels[1].suspensionDamping = std::nanf("");
    nanWheels[1].friction = std::nanf("");
    bike.setWheels(nanWheels);
    EXPECT_FLOAT_EQ(bike.wheels()[1].suspensionDamping, VehicleWheel{}.suspensionDamping);
    EXPECT_FLOAT_EQ(bike.wheels()[1].friction, VehicleWheel{}.friction);
}

TEST_F(VehicleTest, CarWithoutRigidbodyIsAnErrorNotACrash) {
    engine::CaptureSink log;
    engine::Log::addSink(&log);
    GameObject& go = GameObject::create("Bare");
    auto& car = go.addComponent<CarController>();
    auto& bike = GameObject::create("BareBike").addComponent<BikeController>();
    runFor(0.2);
    car.setKinematic(true);
    bike.setKinematic(true);
    engine::Log::removeSink(&log);
    EXPECT_TRUE(log.contains("CarController on " + go.path() + ": needs a Rigidbody"));
    EXPECT_TRUE(
        log.contains("BikeController on " + bike.gameObject().path() + ": no Rigidbody to make kinematic"));
    EXPECT_EQ(car.speed(), 0);
    EXPECT_EQ(bike.speed(), 0);
}

// --- Scene data ------------------------------------------------------------------------------------

class VehicleSceneTest : public VehicleTest {
public:
    VehicleSceneTest() {
        dir_ = std::filesystem::temp_directory_path() /
               ("k9vehicles-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "scenes");
    }
    ~VehicleSceneTest() override { std::filesystem::remove_all(dir_); }

    std::optional<std::string> load(const std::string& text) {
        std::ofstream(dir_ / "scenes" / "5-road.json") << text;
        engine::SceneLoader::install(engine(), dir_);
        return engine().loadSceneNow(5);
    }

private:
    std::filesystem::path dir_;
};

constexpr const char* roadScene = R"({
  "objects": [
    { "name": "Road", "position": [0, -0.5, 0],
      "components": [ { "type": "BoxCollider", "size": [400, 1, 400] } ] },
    { "name": "Car", "position": [0, 0.7, 0],
      "components": [
        { "type": "BoxCollider", "size": [1.8, 0.6, 4.2] },
        { "type": "Rigidbody", "mass": 1200 },
        { "type": "CarController", "maxSpeed": 50, "wheels": [
            { "position": [-0.8, -0.3, 1.3], "steered": true, "visual": "Wheels/FL" },
            { "position": [0.8, -0.3, 1.3], "steered": true },
            { "position": [-0.8, -0.3, -1.3], "driven": true },
            { "position": [0.8, -0.3, -1.3], "driven": true } ] },
        { "type": "MapMarker", "color": [0, 0, 1] } ],
      "children": [ { "name": "Wheels", "children": [ { "name": "FL" } ] } ] },
    { "name": "Route", "components": [ { "type": "WaypointPath" } ],
      "children": [ { "name": "A", "position": [20, 0, 0] }, { "name": "B", "position": [20, 0, 30] } ] },
    { "name": "Van", "components": [ { "type": "PathMover", "path": "Route", "speed": 5, "startPoint": 1 } ] },
    { "name": "Map", "components": [ { "type": "Minimap", "target": "Car", "orthographicSize": 30,
        "screenRect": { "x": 10, "y": 10, "width": 150, "height": 150 } } ] }
  ]
})";

TEST_F(VehicleSceneTest, CarsRoutesAndMapsComeFromSceneData) {
    ASSERT_EQ(load(roadScene), std::nullopt);
    GameObject* car = GameObject::find("Car");
    GameObject* van = GameObject::find("Van");
    ASSERT_TRUE(car && van);
    auto* controller = car->getComponent<CarController>();
    ASSERT_EQ(controller->wheels().size(), 4u);
    EXPECT_TRUE(controller->wheels()[0].steered);
    EXPECT_FLOAT_EQ(controller->maxSpeed(), 50);
    drive(0, 1);
    runFor(3);
    EXPECT_GT(controller->speed(), 20);
    EXPECT_LT(Vector3::distance(car->transform().find("Wheels/FL")->position(),
                                car->transform().transformPoint(controller->wheels()[0].position)),
              0.3f);
    // The van started on waypoint B, went back to A and on toward B again.
    auto* mover = van->getComponent<engine::PathMover>();
    EXPECT_EQ(mover->laps(), 0);
    EXPECT_EQ(mover->targetWaypoint(), 0);
    EXPECT_NEAR(van->transform().position().z, 30 - 15, 0.2f);

    auto* map = GameObject::find("Map")->getComponent<engine::Minimap>();
    const auto markers = map->visibleMarkers();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_NEAR(markers[0].screen.x, 85, 1e-2f) << "the car is the map's centre";
    EXPECT_NEAR(markers[0].screen.y, 85, 1e-2f);
}

TEST_F(VehicleSceneTest, BadWheelRecordsNameTheField) {
    std::string text = roadScene;
    text.replace(text.find("\"steered\": true, \"visual\""), 9, "\"steerd\"");
    const auto error = load(text);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("5-road.json"), std::string::npos) << *error;
    EXPECT_NE(error->find("CarController"), std::string::npos) << *error;
    EXPECT_NE(error->find("wheels[0].steerd"), std::string::npos) << *error;
}

// --- Camera rig ----------------------------------------------------------------------------------

TEST_F(VehicleTest, CameraRigFollowsThePlayerCarFromBehindAndAbove) {
    CarController& car = makeCar("Car", {0, 0.7f, 0}, 90);
    GameObject& cam = GameObject::create("KitCamera");
    auto& rig = cam.addComponent<engine::CarCameraRig>();
    rig.setDistance(7);
    rig.setHeight(3);
    rig.setPlayerCarObject(&car.gameObject());
    runFor(0.1);
    // First frame: placed at once behind the car (heading +x), looking at it.
    const Vector3 carAt = car.transform().position();
    Vector3 expected = carAt - Vector3(7, 0, 0);
    expected.y = carAt.y + 3;
    EXPECT_LT(Vector3::distance(cam.transform().position(), expected), 0.1f);
    EXPECT_GT(Vector3::dot(cam.transform().forward(), (carAt - cam.transform().position()).normalized()),
              0.99f);
    EXPECT_EQ(rig.playerCarController(), &car);

    drive(0, 1);
    runFor(5);
    const Vector3 now = car.transform().position();
    const float behind = now.x - cam.transform().position().x;
    EXPECT_GT(behind, 6.0f) << "stays behind a car driving away";
    EXPECT_LT(behind, 12.0f);

    CarController& other = makeCar("Other", {0, 0.7f, 100});
    rig.setPlayerCar(&other.transform());
    runFor(0.1);
    EXPECT_LT(Vector3::distance(cam.transform().position(), other.transform().position()), 8.5f);
}

TEST_F(VehicleTest, CameraRigKeepsInFrontOfWalls) {
    CarController& car = makeCar("Car", {0, 0.7f, 0});
    GameObject& wall = box("Wall", {0, 2, -4}, {10, 4, 0.4f});
    wall.setLayer(11);
    GameObject& cam = GameObject::create("KitCamera");
    auto& rig = cam.addComponent<engine::CarCameraRig>();
    rig.setDistance(8);
    rig.setHeight(1.5f);
    rig.setPlayerCar(&car.transform());
    runFor(0.1);
    EXPECT_LT(cam.transform().position().z, -4.2f) << "no mask: the camera may sit behind the wall";
    rig.setCollisionMask(engine::LayerMask::of({11}));
    runFor(0.1);
    const float z = cam.transform().position().z;
    EXPECT_GT(z, -3.8f) << "pulled in front of the wall";
    EXPECT_LT(z, -2.0f) << "but only as far as the wall";
}

// --- AI car ----------------------------------------------------------------------------------------

TEST_F(VehicleTest, AiCarDrivesItsRouteAndStopsWhenDisabled) {
    GameObject& route = GameObject::create("Route");
    auto& path = route.addComponent<engine::WaypointPath>();
    const Vector3 corners[] = {{0, 0, 40}, {40, 0, 40}, {40, 0, 0}, {0, 0, 0}};
    for (const Vector3& c : corners) {
        GameObject& wp = GameObject::create("wp");
        wp.transform().setParent(&route.transform(), false);
        wp.transform().setPosition(c);
    }
    CarController& car = makeCar("Taxi", {0, 0.7f, 0});
    car.setCanControl(false);
    auto& ai = car.gameObject().addComponent<engine::AiCarController>();
    ai.setPath(&path);
    ai.setCurrentWaypoint(0);
    ai.setTargetSpeed(30);
    std::vector<int> visited;
    float furthest = 0;
    runFor(40, [&] {
        if (visited.empty() || visited.back() != ai.currentWaypoint()) {
            visited.push_back(ai.currentWaypoint());
        }
        const Vector3 p = car.transform().position();
        furthest = std::max({furthest, std::fabs(p.x - 20), std::fabs(p.z - 20)});
    });
    EXPECT_GE(visited.size(), 5u) << "went round the corners";
    EXPECT_LT(furthest, 35) << "kept near the route";
    EXPECT_GT(car.transform().up().y, 0.9f);

    ai.setEnabled(false);
    runFor(4);
    EXPECT_LT(std::fabs(car.speed()), 1.0f) << "no driver: parked";
}

TEST_F(VehicleTest, AiCarBrakesForWhatIsInItsWay) {
    GameObject& route = GameObject::create("Route");
    auto& path = route.addComponent<engine::WaypointPath>();
    for (float z : {60.0f, 120.0f}) {
        GameObject& wp = GameObject::create("wp");
        wp.transform().setParent(&route.transform(), false);
        wp.transform().setPosition({0, 0, z});
    }
    GameObject& truck = box("Parked truck", {0, 1, 40}, {2.5f, 2, 8});
    truck.setLayer(13);
    CarController& car = makeCar("Taxi", {0, 0.7f, 0});
    car.setCanControl(false);
    auto& ai = car.gameObject().addComponent<engine::AiCarController>();
    ai.setPath(&path);
    ai.setTargetSpeed(40);
    ai.setObstacleMask(engine::LayerMask::of({13}));
    float furthest = 0;
    runFor(12, [&] { furthest = std::max(furthest, car.transform().position().z); });
    EXPECT_TRUE(ai.obstacleAhead());
    EXPECT_LT(std::fabs(car.speed()), 1.0f);
    // The truck's tail is at z = 36 and the car's nose 2.1 ahead of its centre.
    EXPECT_LT(furthest + 2.1f, 36.0f) << "stopped short of the truck";
    EXPECT_GT(furthest, 15.0f) << "drove up to it first";
}

// --- Path mover ---------------------------------------------------------------------------------

class PathMoverTest : public VehicleTest {
public:
    engine::WaypointPath& square(float side) {
        GameObject& route = GameObject::create("Square");
        auto& path = route.addComponent<engine::WaypointPath>();
        const Vector3 corners[] = {{0, 0, 0}, {0, 0, side}, {side, 0, side}, {side, 0, 0}};
        for (const Vector3& c : corners) {
            GameObject& wp = GameObject::create("wp");
            wp.transform().setParent(&route.transform(), false);
            wp.transform().setLocalPosition(c);
        }
        return path;
    }
};

TEST_F(PathMoverTest, LoopsItsPathFacingTheWayItGoes) {
    engine::WaypointPath& path = square(10);
    GameObject& walker = GameObject::create("Walker");
    auto& mover = walker.addComponent<engine::PathMover>();
    mover.setSpeed(10);
    mover.setPath(&path);
    mover.setStartPoint(0);
    EXPECT_LT(Vector3::distance(walker.transform().position(), {0, 0, 0}), 1e-5f);
    // A lap of 40 m at 10 m/s takes 4 s.
    runFor(1.0);
    EXPECT_LT(Vector3::distance(walker.transform().position(), {0, 0, 10}), 0.25f);
    runFor(0.5);
    EXPECT_GT(Vector3::dot(walker.transform().forward(), {1, 0, 0}), 0.99f) << "faces along the second leg";
    runFor(6.7);
    EXPECT_EQ(mover.laps(), 2);
    EXPECT_TRUE(mover.isMoving());
    EXPECT_LT(Vector3::distance(walker.transform().position(), {0, 0, 2}), 0.25f) << "into its third lap";
}

TEST_F(PathMoverTest, StartPointStopAndEnd) {
    engine::WaypointPath& path = square(10);
    GameObject& car = GameObject::create("Traffic");
    car.addComponent<BoxCollider>();
    car.addComponent<Rigidbody>().setIsKinematic(true);
    auto& mover = car.addComponent<engine::PathMover>();
    mover.setPath(&path);
    mover.setSpeed(10);
    mover.setStartPoint(6); // wraps to waypoint 2
    EXPECT_LT(Vector3::distance(car.transform().position(), {10, 0, 10}), 1e-5f);
    EXPECT_EQ(mover.targetWaypoint(), 3);
    mover.stopMoving();
    runFor(1);
    EXPECT_LT(Vector3::distance(car.transform().position(), {10, 0, 10}), 1e-5f);

    mover.setLoop(false);
    mover.startMoving();
    runFor(3);
    EXPECT_TRUE(mover.reachedEnd());
    EXPECT_FALSE(mover.isMoving());
    EXPECT_LT(Vector3::distance(car.transform().position(), {10, 0, 0}), 1e-4f);
}

TEST_F(PathMoverTest, DegeneratePathsLeaveTheObjectInPlace) {
    GameObject& route = GameObject::create("Empty");
    auto& path = route.addComponent<engine::WaypointPath>();
    GameObject& walker = GameObject::create("Walker");
    walker.transform().setPosition({3, 0, 3});
    auto& mover = walker.addComponent<engine::PathMover>();
    mover.setPath(&path);
    mover.setStartPoint(2);
    runFor(0.5);
    EXPECT_LT(Vector3::distance(walker.transform().position(), {3, 0, 3}), 1e-6f);
    // Two waypoints on top of each other must not hang the mover.
    for (int i = 0; i < 2; ++i) {
        GameObject& wp = GameObject::create("wp");
        wp.transform().setParent(&route.transform(), false);
        wp.transform().setPosition({5, 0, 5});
    }
    mover.setStartPoint(0);
    runFor(0.5);
    EXPECT_LT(Vector3::distance(walker.transform().position(), {5, 0, 5}), 1e-6f);
}

// --- Bike kit ----------------------------------------------------------------------------------

TEST_F(VehicleTest, BikeStaysUprightDrivingStraightAndLeansIntoTurns) {
    BikeController& bike = makeBike("Bike", {0, 0.8f, 0});
    runFor(1);
    EXPECT_LT(std::fabs(bike.leanAngle()), 5) << "stands on its two wheels";
    drive(0, 1);
    float worstLean = 0;
    runFor(4, [&] { worstLean = std::max(worstLean, std::fabs(bike.leanAngle())); });
    EXPECT_LT(worstLean, 8);
    EXPECT_GT(bike.speed(), 30);
    EXPECT_GT(bike.transform().position().z, 20);

    const float before = heading(bike.transform());
    float leanInTurn = 0;
    float lowestUp = 1;
    drive(0.6f, 0.5f);
    runFor(3, [&] {
        leanInTurn = std::max(leanInTurn, bike.leanAngle());
        lowestUp = std::min(lowestUp, bike.transform().up().y);
    });
    const float turned = engine::Mathf::deltaAngle(before, heading(bike.transform()));
    EXPECT_GT(turned, 25) << "turned right";
    EXPECT_GT(leanInTurn, 3) << "leans into a right turn";
    EXPECT_GT(lowestUp, std::cos(50 * engine::Mathf::Deg2Rad)) << "did not fall over";

    drive(0, 0.5f);
    runFor(3);
    EXPECT_LT(std::fabs(bike.leanAngle()), 8) << "straightens up again";
}

TEST_F(VehicleTest, BikeRecoversAfterAKnock) {
    BikeController& bike = makeBike("Bike", {0, 0.8f, 0});
    runFor(0.5);
    drive(0, 1);
    runFor(2);
    auto* body = bike.getComponent<Rigidbody>();
    body->setAngularVelocity(bike.transform().forward() * 3.0f);
    runFor(2);
    EXPECT_LT(std::fabs(bike.leanAngle()), 10);
    EXPECT_GT(bike.speed(), 10);
}

TEST_F(VehicleTest, BikeControlModeNoneOrDisabledGivesNoInput) {
    BikeController& bike = makeBike("Bike", {0, 0.8f, 0});
    auto* control = bike.getComponent<BikeControl>();
    control->setControlMode(BikeControl::None);
    runFor(0.5);
    drive(0, 1);
    runFor(2);
    EXPECT_LT(std::fabs(bike.speed()), 1);
    control->setControlMode(BikeControl::Touch);
    runFor(2);
    EXPECT_GT(bike.speed(), 10) << "the touch set reads the on-screen axes";
    control->setEnabled(false);
    runFor(4);
    EXPECT_LT(std::fabs(bike.speed()), 1) << "no input: the bike brakes to a halt";
}

TEST_F(VehicleTest, RiderAnimationFollowsTheBike) {
    engine::registerAnimTypes(engine().types());
    engine::AnimSystem::install(engine(), K9_CONTENT_DIR);
    auto controller = engine::AnimatorController::parse(
        engine::Json::parse(R"({
          "parameters": {"Speed": {"type": "float"}, "Lean": {"type": "float"}, "Steer": {"type": "float"},
                         "Grounded": {"type": "bool"}},
          "layers": [{"name": "Base", "defaultState": "Ride", "states": {"Ride": {}}}]})"),
        "Rider", "Rider.json", [](const std::string&) { return engine::AssetRef<engine::AnimationClip>(); });
    BikeController& bike = makeBike("Bike", {0, 0.8f, 0});
    // The rider sits under the bike, as the seating hand-over leaves it; the component finds the bike
    // above itself.
    GameObject& rider = GameObject::create("Rider");
    rider.transform().setParent(&bike.transform(), false);
    auto& animator = rider.addComponent<engine::Animator>();
    animator.setController(controller);
    auto& anim = rider.addComponent<engine::BikeRiderAnimation>();
    anim.setPlayer(&rider);
    runFor(0.5);
    drive(0, 1);
    runFor(2);
    EXPECT_NEAR(animator.getFloat("Speed"), bike.speed(), 2.0f);
    EXPECT_GT(animator.getFloat("Speed"), 20);
    EXPECT_TRUE(animator.getBool("Grounded"));
    EXPECT_NEAR(animator.getFloat("Lean"), 0, 0.1f);
    drive(0.5f, 0.5f);
    runFor(1);
    EXPECT_GT(animator.getFloat("Steer"), 0);
    EXPECT_GT(animator.getFloat("Lean"), 0.02f) << "leaning into the right turn";
    EXPECT_LE(animator.getFloat("Lean"), 1.0f);
}

// --- Minimap -------------------------------------------------------------------------------------

class MinimapTest : public VehicleTest {
public:
    MinimapTest() {
        target.transform().setPosition({10, 0, 20});
        map = &GameObject::create("Minimap").addComponent<engine::Minimap>();
        map->setTarget(&target.transform());
        map->setOrthographicSize(10);
        map->setScreenRect({50, 20, 100, 100});
    }
    GameObject& target = GameObject::create("Player");
    engine::Minimap* map = nullptr;
};

TEST_F(MinimapTest, WorldPointsMapToTheFrame) {
    struct Case {
        float yaw;
        Vector3 world;
        Vector2 screen;
    };
    const Case cases[] = {
        {0, {10, 0, 20}, {100, 70}},  // the target: centre
        {0, {10, 5, 30}, {100, 20}},  // 10 m ahead (+z), any height: top edge
        {0, {15, 0, 20}, {125, 70}},  // 5 m to the right
        {0, {5, 0, 15}, {75, 95}},    // behind and left
        {90, {20, 0, 20}, {100, 20}}, // heading +x: +x is map-up
        {90, {10, 0, 15}, {125, 70}}, // and -z is map-right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.yaw << " " << c.world.x << "," << c.world.z);
        target.transform().setRotation(Quaternion::euler(0, c.yaw, 0));
        const Vector2 s = map->worldToScreen(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
    }
    map->setRotateWithTarget(false);
    EXPECT_NEAR(map->worldToScreen({20, 0, 20}).x, 150, 1e-3f) << "north-up ignores the heading";
    EXPECT_FALSE(map->worldToMapNormalized({10, 0, 31}).has_value());
    ASSERT_TRUE(map->worldToMapNormalized({10, 0, 29}).has_value());
    EXPECT_NEAR(map->worldToMapNormalized({10, 0, 29})->y, 0.95f, 1e-5f);
}

TEST_F(MinimapTest, WideFrameShowsMoreAcross) {
    map->setScreenRect({0, 0, 200, 100});
    EXPECT_FLOAT_EQ(map->aspect(), 2);
    EXPECT_TRUE(map->worldToMapNormalized({28, 0, 20}).has_value())
        << "18 m across fits a half width of 20 m";
    EXPECT_NEAR(map->worldToScreen({30, 0, 20}).x, 200, 1e-3f);
}

TEST_F(MinimapTest, MarkersShowHideAndClamp) {
    auto& near = GameObject::create("Thief").addComponent<engine::MapMarker>();
    near.transform().setPosition({12, 0, 20});
    near.setColor({1, 0, 0, 1});
    auto& far = GameObject::create("Goal").addComponent<engine::MapMarker>();
    far.transform().setPosition({10, 0, 80});
    auto& hidden = GameObject::create("Hidden").addComponent<engine::MapMarker>();
    hidden.transform().setPosition({10, 0, 20});
    hidden.hide();
    runFor(0.04);

    auto shown = map->visibleMarkers();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].marker, &near);
    EXPECT_NEAR(shown[0].screen.x, 110, 1e-3f);
    EXPECT_EQ(shown[0].color.r, 1);
    EXPECT_FALSE(hidden.isShown());

    far.setClampToEdge(true);
    hidden.show();
    near.gameObject().setActive(false);
    shown = map->visibleMarkers();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].marker, &far);
    EXPECT_TRUE(shown[0].clamped);
    EXPECT_NEAR(shown[0].screen.x, 100, 1e-3f);
    EXPECT_NEAR(shown[0].screen.y, 20, 1e-3f) << "pinned to the top edge, straight ahead";
    EXPECT_EQ(shown[1].marker, &hidden);
}

TEST_F(MinimapTest, ViewSitsAboveTheTargetLookingDown) {
    map->setHeight(50);
    target.transform().setRotation(Quaternion::euler(0, 90, 0));
    runFor(0.04);
    const engine::Transform& view = map->transform();
    EXPECT_LT(Vector3::distance(view.position(), {10, 50, 20}), 1e-4f);
    EXPECT_LT(Vector3::distance(view.forward(), {0, -1, 0}), 1e-4f);
    EXPECT_LT(Vector3::distance(view.up(), {1, 0, 0}), 1e-4f) << "screen-up is the target's heading";
    EXPECT_EQ(engine::Minimap::shownMinimaps().size(), 1u);
    map->setEnabled(false);
    EXPECT_TRUE(engine::Minimap::shownMinimaps().empty());
}

} // namespace
} // namespace enginetest
