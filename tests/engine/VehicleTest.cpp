// Car kit: cars on the raycast vehicle, their scene data and the follow camera, driven through
// Engine::step on scenes built in code.

#include "tests/engine/VehicleFixture.h"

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

// --- Car kit -----------------------------------------------------------------------------------

TEST_F(VehicleTest, CarAcceleratesStraightToJustBelowItsTopSpeed) {
    CarController& car = makeCar("Car", {0, 0.7f, 0});
    car.setMaxSpeed(60);
    // Half a second without input lets the car drop onto its suspension before the throttle opens;
    // the other driving tests wait the same way.
    runFor(0.5);
    drive(0, 1);
    float fastest = 0;
    float speedAfter2s = 0;
    int frame = 0;
    runFor(15, [&] {
        fastest = std::max(fastest, car.speed());
        // Frame 100 at 0.02 s is the two-second mark. The count goes up before the comparison, so
        // the first frame is number 1.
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
    // Speeds are in km/h: 60 is 16.7 m/s, or 250 m in 15 s at full pace. Asking for 150 leaves
    // room for the run-up yet fails a car that gets to speed far too late.
    EXPECT_GT(p.z, 150);
    EXPECT_LT(std::fabs(heading(car.transform())), 2.0f) << "a car with the wheel straight drives straight";
    EXPECT_GT(car.transform().up().y, 0.99f);
}

TEST_F(VehicleTest, SteeringTurnsTheCarTheWayTheWheelTurnsAndKeepsItUpright) {
    struct Case {
        float steer;
        float sign;
    };
    // Positive steer must raise the heading, which means turning from +z toward +x. Multiplying by
    // the sign lets both directions share the same lower bounds.
    for (const Case c : {Case{1, 1}, Case{-1, -1}}) {
        SCOPED_TRACE(c.steer);
        // The two cars start at x = 200 and x = -200, far from each other, with the steer value in
        // the name to tell them apart.
        CarController& car = makeCar("Car" + std::to_string(c.steer), {c.steer * 200, 0.7f, 0});
        car.setMaxSpeed(50);
        runFor(0.5);
        drive(0, 1);
        runFor(4);
        ASSERT_GT(car.speed(), 40);
        const float before = heading(car.transform());
        // Holds the smallest y of the up vector over the turn, so a car that tips and falls back
        // still fails. 1 is upright, and the 0.9 limit is a lean of about 26 degrees.
        float lowestUp = 1;
        drive(c.steer, 0.6f);
        runFor(2.0, [&] { lowestUp = std::min(lowestUp, car.transform().up().y); });
        // The wrapped difference is needed because heading jumps at 180: going from 170 to -170
        // counts as a turn of 20, not -340.
        const float turned = engine::Mathf::deltaAngle(before, heading(car.transform()));
        EXPECT_GT(turned * c.sign, 30) << "turned " << turned;
        EXPECT_GT(lowestUp, 0.9f) << "the car rolled over in a turn at normal speed";
        EXPECT_GT(car.currentSteerAngle() * c.sign, 0);
        // Release the shared axes and retire this car before the next case builds its own, or both
        // would answer the same input.
        drive(0, 0);
        car.gameObject().setActive(false);
    }
}

TEST_F(VehicleTest, SteeringNarrowsWithSpeed) {
    CarController& car = makeCar("Car", {0, 0.7f, 0});
    runFor(0.5);
    // Full steering with no throttle: after a second at rest the angle must have reached the full
    // lock, and that becomes the yardstick for the reading at speed.
    drive(1, 0);
    runFor(1);
    const float standing = car.currentSteerAngle();
    EXPECT_NEAR(standing, car.maxSteerAngle(), 0.5f);
    // The wheel is straightened for the run-up, so the car gains its speed on a straight line and
    // not in a circle.
    drive(0, 1);
    runFor(12);
    ASSERT_GT(car.speed(), 90);
    drive(1, 1);
    // Fifteen frames are a short reading, taken while the car is still near its top speed; a long
    // turn at full lock could slow it and widen the angle again.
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
        // The torque also picks the lane: the locked car runs at x = 100 and the one on its own
        // brakes at x = -100. The sideways check further down uses the same expression to get the
        // starting x back.
        CarController& car = makeCar(c.name, {c.torque > 3000 ? 100.0f : -100.0f, 0.7f, 0});
        runFor(0.5);
        drive(0, 1);
        // Accelerates until 72 km/h, which is 20 m/s, but gives up after 1500 frames or 30 s. The
        // assertion after it turns such a timeout into a failure, so that braking is not measured
        // from too low a speed.
        for (int i = 0; i < 1500 && car.speed() < 72; ++i) {
            engine().step(Frame);
        }
        drive(0, 0);
        ASSERT_GT(car.speed(), 70);
        const float startZ = car.transform().position().z;
        car.setBrakeTorque(c.torque);
        car.setBrakeInput(c.torque);
        // -1 means not stopped yet. The callback stores the time of the first frame below 0.5 km/h
        // and leaves it alone afterwards, so later jitter cannot move it.
        float stoppedAfter = -1;
        double t = 0;
        runFor(6, [&] {
            t += Frame;
            if (stoppedAfter < 0 && std::fabs(car.speed()) < 0.5f) {
                stoppedAfter = static_cast<float>(t);
            }
        });
        // Measured after the full six seconds, so creeping after the stop counts too. The run may
        // begin at just over 70 km/h, or 19.4 m/s, for which the minimum at grip 1 is 19.3 m; that
        // is why the lower bound is 19 and not 20.4.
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
    // One axis value does two jobs: it first slows the forward motion, then drives the car
    // backwards. The eight seconds have to cover both phases.
    drive(0, -1);
    runFor(8);
    EXPECT_LT(car.speed(), -10) << "reversing after the stop";
    // Speed is signed, negative in reverse, so the limit is a lower bound here, with half a km/h
    // of tolerance.
    EXPECT_GE(car.speed(), -car.maxReverseSpeed() - 0.5f);
}

TEST_F(VehicleTest, CarWithoutADriverOrEngineDoesNotMove) {
    struct Case {
        const char* name;
        bool canControl;
        bool engineOn;
    };
    // Each case switches off one of the two conditions and leaves the other on, so either one
    // alone has to hold the car still.
    for (const Case c : {Case{"uncontrolled", false, true}, Case{"engine off", true, false}}) {
        SCOPED_TRACE(c.name);
        CarController& car = makeCar(c.name, {c.canControl ? 50.0f : -50.0f, 0.7f, 0});
        car.setCanControl(c.canControl);
        car.setEngineOn(c.engineOn);
        runFor(0.5);
        // Taken after the car has settled, so that the drop onto the suspension is not counted in
        // the 0.3 allowed below.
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
    // The names go in as steering, throttle, handbrake. The axes and the button are declared
    // first, and the car then refers to them by name.
    car.setTouchInputs("WheelAxis", "PedalAxis", "HandbrakeButton");
    GameObject& kit = GameObject::create("Kit");
    auto& settings = kit.addComponent<engine::CarKitSettings>();
    settings.setControllerType(engine::CarKitSettings::Touch);
    runFor(0.5);
    // The keyboard throttle stays at full from here to the end of the test. It must have no effect
    // while touch is chosen, and it is what the car picks up once the settings are gone.
    drive(0, 1);
    runFor(1);
    EXPECT_LT(std::fabs(car.speed()), 1) << "touch set: the keyboard axis is not read";
    input().setVirtualAxis("PedalAxis", 1);
    runFor(1);
    EXPECT_GT(car.speed(), 5);

    // The pedal is zeroed before the kit is switched off, so throttle seen afterwards can come
    // from the keyboard axis alone.
    input().setVirtualAxis("PedalAxis", 0);
    kit.setActive(false);
    runFor(1);
    EXPECT_GT(car.throttleInput(), 0.9f) << "without settings the keyboard set counts";

    engine::CaptureSink log;
    // The log is given the address of a local, so the sink has to be taken off again before the
    // test returns.
    engine::Log::addSink(&log);
    // 7 is outside the two known types: the setter reports it and keeps the earlier value, which
    // is why the type still reads Touch.
    settings.setControllerType(7);
    engine::Log::removeSink(&log);
    EXPECT_EQ(settings.controllerType(), engine::CarKitSettings::Touch);
    EXPECT_TRUE(log.contains("controller type must be 0 (keyboard) or 1 (touch)"));
}

TEST_F(VehicleTest, KinematicSwitchFreezesTheCarAndItsWheels) {
    CarController& car = makeCar("Car", {0, 0.7f, 0});
    runFor(0.5);
    // Steering and throttle stay applied through the whole test, so the frozen car is held against
    // live input and needs no new command to drive off when released.
    drive(0.3f, 1);
    runFor(2);
    ASSERT_GT(car.speed(), 10);
    car.setKinematic(true);
    EXPECT_TRUE(car.isKinematic());
    // One frame passes before the reference poses are read, so they show the car after the switch
    // has taken effect and not the last frame of driving.
    engine().step(Frame);
    const Vector3 at = car.transform().position();
    engine::Transform* wheel = car.transform().find("FL");
    ASSERT_NE(wheel, nullptr);
    // Both the turn and the place of the wheel are kept, since a frozen car must neither spin or
    // steer its wheels nor move them on the suspension.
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
    // On and off again without a step in between, followed by a new mass: the controller must
    // carry on with whatever body results, and with its speed, since one second later more than 15
    // km/h is expected.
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
    // Dropped from the same height but not controllable, this car stays put through the cases; its
    // resting height is the one the moved cars must reach.
    CarController& reference = makeCar("Reference", {-60, 0.7f, 0});
    reference.setCanControl(false);
    for (const Case c : {Case{"before its first step", 0, false}, Case{"while driving", 1.5, false},
                         Case{"while kinematic", 1, true}}) {
        SCOPED_TRACE(c.name);
        CarController& car = makeCar(c.name, {0, 0.7f, 0});
        drive(0, c.before > 0 ? 1.0f : 0.0f);
        // In the first case this runs zero frames, so the move happens before the new car has been
        // stepped at all.
        runFor(c.before);
        car.setKinematic(c.kinematic);
        // The pose is written to the transform and not to the Rigidbody. A turn of 90 degrees
        // points the car along +x, away from its first heading of +z.
        car.transform().setPosition({40, 0.7f, 80});
        car.transform().setRotation(Quaternion::euler(0, 90, 0));
        car.setKinematic(false);
        drive(0, 0);
        // Time to settle at the new place with the controls released, before ground contact and
        // height are compared.
        runFor(1.5);
        EXPECT_TRUE(car.isGrounded());
        EXPECT_NEAR(car.transform().position().y, reference.transform().position().y, 0.05f)
            << "a car resting on its body instead of its wheels sits lower";
        drive(0, 1);
        runFor(2);
        EXPECT_GT(car.speed(), 10);
        // The car was placed at x = 40, so passing 45 shows that it took over the new heading; on
        // its old one x would hardly change.
        EXPECT_GT(car.transform().position().x, 45) << "it drives the way it was turned";
        drive(0, 0);
        car.gameObject().setActive(false);
    }
}

TEST_F(VehicleTest, WheelVisualsFollowTheWheels) {
    CarController& car = makeCar("Car", {0, 0.7f, 0});
    runFor(0.5);
    // Full steering with part throttle, so the wheels steer and roll at the same time and the two
    // motions have to be told apart below.
    drive(1, 0.4f);
    runFor(1);
    engine::Transform* front = car.transform().find("FL");
    engine::Transform* rear = car.transform().find("RL");
    // Steered wheels turn with the steering, others do not (the axle, the wheel's local +x, shows it
    // whatever the spin); all sit near their data position.
    auto steerOf = [](const engine::Transform* t) {
        // Spin turns the wheel about this axle and leaves it in place, while steering swings it.
        // At 30 degrees the axle is (0.87, 0, -0.5), and atan2(0.5, 0.87) gives 30 back.
        const Vector3 axle = t->localRotation() * Vector3::right();
        return std::atan2(-axle.z, axle.x) * engine::Mathf::Rad2Deg;
    };
    EXPECT_NEAR(steerOf(front), car.currentSteerAngle(), 1.0f);
    EXPECT_NEAR(steerOf(rear), 0, 1.0f);
    // The allowance of 0.3 leaves room for suspension travel, which moves a wheel away from the
    // position in its data.
    EXPECT_LT(Vector3::distance(front->localPosition(), car.wheels()[0].position), 0.3f);
    EXPECT_LT(Vector3::distance(rear->localPosition(), car.wheels()[2].position), 0.3f);
    // Rolling forward spins the wheel about +x, its top going forward.
    const Quaternion before = rear->localRotation();
    engine().step(Frame);
    // The turn made during one frame, in the wheel's own axes. A rear wheel does not steer, so the
    // y and z parts must stay near zero.
    const Quaternion delta = Quaternion::inverse(before) * rear->localRotation();
    // A quaternion and its negative are the same rotation, so the sign of x alone proves nothing.
    // The product x * w is half the sine of the angle: 20 degrees gives 0.17, positive for either
    // form as long as the turn is under 180.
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
    // The furthest point is tracked on each frame because a car that went through the wall and was
    // pushed back would look fine at the end. The throttle stays open, so the car keeps pressing
    // against the wall.
    runFor(10, [&] { furthest = std::max(furthest, car.transform().position().z); });
    // The wall's near face is at 39.75 and the car's half length is 2.1: a hard hit may dent the
    // contact for a step, but the car ends up in front of the wall.
    EXPECT_LT(furthest, 39.75f - 2.1f + 0.5f) << "went into or through the wall";
    // Shows that the car really got to the wall; one that stopped early would pass the upper
    // bounds without a hit.
    EXPECT_GT(furthest, 35.0f);
    EXPECT_LT(car.transform().position().z, 39.75f - 2.1f + 0.05f);
    EXPECT_LT(std::fabs(car.speed()), 3.0f);
}

TEST_F(VehicleTest, CarPushesTrafficOutOfTheWay) {
    CarController& car = makeCar("Car", {0, 0.7f, 0});
    GameObject& crate = box("Crate", {0, 0.5f, 25}, {1, 1, 1});
    // The Rigidbody is what makes the box movable. At 50 kg against 1200 kg it should be shoved
    // ahead without upsetting the car.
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
    // A copy of the list with a different fault in each of three wheels, so that the index in each
    // message can be checked as well as the field.
    std::vector<VehicleWheel> wheels = car.wheels();
    wheels[1].radius = -1;
    wheels[2].suspensionDamping = 4;
    wheels[3].visual = "Nope";
    car.setWheels(wheels);
    // The sink stays attached for ten frames, so reports made while setting the wheels and those
    // made once the car runs are both caught.
    runFor(0.2);
    engine::Log::removeSink(&log);
    EXPECT_TRUE(log.contains("wheels[1].radius must be positive"));
    EXPECT_TRUE(log.contains("wheels[2].suspensionDamping must be within 0..1"));
    EXPECT_TRUE(log.contains("wheels[3].visual \"Nope\" names no child"));
    // The radius must have been replaced as well as reported.
    EXPECT_GT(car.wheels()[1].radius, 0);
}

// Car and bike check their wheels the same way, but each under its own name and with its own sizes in
// place of bad ones; only the car reports a damping out of range, the bike holds it to range.
TEST_F(VehicleTest, EachKitReplacesBadWheelSizesWithItsOwn) {
    CarController& car = makeCar("Car", {0, 0.7f, 0});
    BikeController& bike = makeBike("Bike", {10, 0.8f, 0});
    auto spoil = [](std::vector<VehicleWheel> wheels) {
        // The list is taken by value, so the vehicle keeps its good wheels until the spoiled copy
        // is set. The four faults differ in kind: negative, zero, not a number and above the
        // range.
        wheels[0].radius = -1;
        wheels[0].suspensionRestLength = 0;
        wheels[0].suspensionStiffness = std::nanf("");
        wheels[0].suspensionDamping = 3;
        return wheels;
    };
    engine::CaptureSink log;
    engine::Log::addSink(&log);
    // No frame is stepped in this test, so the reports and the replaced sizes have to come from
    // setWheels itself.
    car.setWheels(spoil(car.wheels()));
    bike.setWheels(spoil(bike.wheels()));
    engine::Log::removeSink(&log);

    // The sizes are kept as text because they serve twice: as the end of the expected message and,
    // through std::stof, as the value the wheel must hold afterwards.
    struct Kit {
        const engine::Component& vehicle;
        const std::vector<VehicleWheel>& wheels;
        std::string kind;
        const char* radius;
        const char* restLength;
        const char* stiffness;
        float damping;
    };
    // The last number shows how the kits differ on a damping of 3: the car puts its default of 0.4
    // in its place, while the bike cuts it down to the upper limit, 1.
    const Kit kits[] = {{car, car.wheels(), "CarController", "0.35", "0.3", "30", 0.4f},
                        {bike, bike.wheels(), "BikeController", "0.33", "0.25", "40", 1.0f}};
    for (const Kit& kit : kits) {
        SCOPED_TRACE(kit.kind);
        // Kind, object path and wheel index are part of the expected text, so a report under the
        // wrong kit or object does not match.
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
    // Wheel 1 is used because it was not spoiled above. Damping and friction must come back as the
    // values of a fresh VehicleWheel.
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
    // Both controllers are stepped without a body and then asked to go kinematic. They must log
    // the problem, and their speed must read exactly zero.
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
        // The folder is named after the running test, so different tests do not share files.
        // Clearing it first removes what an aborted run may have left behind.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "scenes");
    }
    // Runs before the base fixture is destroyed, so the folder goes while the engine still exists.
    ~VehicleSceneTest() override { std::filesystem::remove_all(dir_); }

    // Saves the text as scene 5 and loads it at once. An empty result means success; otherwise it
    // holds the error message.
    std::optional<std::string> load(const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the loader reads it.
        std::ofstream(dir_ / "scenes" / "5-road.json") << text;
        engine::SceneLoader::install(engine(), dir_);
        return engine().loadSceneNow(5);
    }

private:
    std::filesystem::path dir_;
};

// The tests work from numbers in this scene: the route runs 30 along z from A to B, the van starts
// at index 1 with speed 5, and the map rectangle begins at 10 and is 150 wide. The first wheel's
// visual is a path, since FL sits below the child Wheels.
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
    // The visual in world space against the wheel's data position carried along by the moving car.
    // This shows that the nested path was resolved and that the wheel travels with the body.
    EXPECT_LT(Vector3::distance(car->transform().find("Wheels/FL")->position(),
                                car->transform().transformPoint(controller->wheels()[0].position)),
              0.3f);
    // The van started on waypoint B, went back to A and on toward B again.
    auto* mover = van->getComponent<engine::PathMover>();
    // Three seconds at speed 5 cover 15 of the 30 between B and A. The van is halfway, still
    // aiming at waypoint 0 with no lap done, and its z is 30 - 15 = 15.
    EXPECT_EQ(mover->laps(), 0);
    EXPECT_EQ(mover->targetWaypoint(), 0);
    EXPECT_NEAR(van->transform().position().z, 30 - 15, 0.2f);

    auto* map = GameObject::find("Map")->getComponent<engine::Minimap>();
    const auto markers = map->visibleMarkers();
    // The car carries the one marker in the scene and is also the map's target, so it lands in the
    // middle of the rectangle: 10 + 150 / 2 = 85 on both axes.
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_NEAR(markers[0].screen.x, 85, 1e-2f) << "the car is the map's centre";
    EXPECT_NEAR(markers[0].screen.y, 85, 1e-2f);
}

TEST_F(VehicleSceneTest, BadWheelRecordsNameTheField) {
    std::string text = roadScene;
    // The 9 characters replaced are the word steered with its two quotes. The search includes the
    // visual key, which only the first wheel has, so the fault lands in wheels[0].
    text.replace(text.find("\"steered\": true, \"visual\""), 9, "\"steerd\"");
    const auto error = load(text);
    // Must hold before the checks below, which read the text inside the optional.
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("5-road.json"), std::string::npos) << *error;
    EXPECT_NE(error->find("CarController"), std::string::npos) << *error;
    // The file, the component and the full field path all have to appear, so that the author of a
    // scene can find the bad key.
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
    // The car faces +x, so behind it is 7 toward -x. The height is set apart from that, 3 above
    // the car.
    Vector3 expected = carAt - Vector3(7, 0, 0);
    expected.y = carAt.y + 3;
    EXPECT_LT(Vector3::distance(cam.transform().position(), expected), 0.1f);
    // The dot product of two unit vectors is the cosine of the angle between them; 0.99 allows
    // about 8 degrees off the car.
    EXPECT_GT(Vector3::dot(cam.transform().forward(), (carAt - cam.transform().position()).normalized()),
              0.99f);
    EXPECT_EQ(rig.playerCarController(), &car);

    drive(0, 1);
    runFor(5);
    const Vector3 now = car.transform().position();
    // The car still drives along +x, so the gap in x is the following distance. It may stretch
    // from 7 up to 12 as the camera trails, but hardly shrink.
    const float behind = now.x - cam.transform().position().x;
    EXPECT_GT(behind, 6.0f) << "stays behind a car driving away";
    EXPECT_LT(behind, 12.0f);

    CarController& other = makeCar("Other", {0, 0.7f, 100});
    rig.setPlayerCar(&other.transform());
    // The new car stands 100 away in z, and the camera gets five frames to reach it, too few for a
    // slow glide. Distance 7 and height 3 put it about 7.6 away, within the 8.5 allowed.
    runFor(0.1);
    EXPECT_LT(Vector3::distance(cam.transform().position(), other.transform().position()), 8.5f);
}

TEST_F(VehicleTest, CameraRigKeepsInFrontOfWalls) {
    CarController& car = makeCar("Car", {0, 0.7f, 0});
    // Centred at z = -4 and 0.4 thick, the wall fills -4.2 to -3.8, between the car and the place
    // 8 behind it where the camera wants to be.
    GameObject& wall = box("Wall", {0, 2, -4}, {10, 4, 0.4f});
    wall.setLayer(11);
    GameObject& cam = GameObject::create("KitCamera");
    auto& rig = cam.addComponent<engine::CarCameraRig>();
    rig.setDistance(8);
    rig.setHeight(1.5f);
    rig.setPlayerCar(&car.transform());
    runFor(0.1);
    EXPECT_LT(cam.transform().position().z, -4.2f) << "no mask: the camera may sit behind the wall";
    // Layer 11 is the wall's layer. The mask changes while the camera already sits behind the
    // wall, so the rig has to correct its place within the next five frames.
    rig.setCollisionMask(engine::LayerMask::of({11}));
    runFor(0.1);
    const float z = cam.transform().position().z;
    EXPECT_GT(z, -3.8f) << "pulled in front of the wall";
    // Keeps the rig from passing the test by jumping right up to the car: it should give up no
    // more distance than the wall demands.
    EXPECT_LT(z, -2.0f) << "but only as far as the wall";
}

} // namespace
} // namespace enginetest
