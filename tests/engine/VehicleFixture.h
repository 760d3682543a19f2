/*
 * Builds the world the vehicle tests run in and the vehicles they drive. The fixture's constructor
 * registers the component types, installs physics and input and lays the ground; static builders
 * then assemble cars and bikes from a collider, a Rigidbody, a wheel list and a controller. A test
 * sets the shared input axes through drive and advances time with runFor, which steps the engine
 * frame by frame and lets the test look at the state in between. The axes keep their values
 * between calls, so a vehicle goes on being driven until a test sets them again.
 */
#pragma once
// The vehicle tests' fixture: an engine with physics, input and the vehicle kits, scenes built in
// code and stepped through Engine::step at a fixed frame.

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

// Seconds per step: 50 frames make one second, so a test that counts frames can turn them into
// time.
inline constexpr double Frame = 0.02;

// Heading about +y in degrees, (-180, 180].
inline float heading(const engine::Transform& t) {
    // Zero looks along +z and +90 along +x. Pitch is ignored, since the y part of the forward
    // vector is not used.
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
        // The box is 1 thick and centred at -0.5, so its top face lies at y = 0 and heights in the
        // tests count from the road surface. It reaches 500 each way from the origin.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({1000, 1, 1000});
    }

    InputSystem& input() { return *input_; }

    // Both axes are written on each call, so drive(1, 0) also lets go of the throttle. The axes
    // belong to the scene, not to one car: two active cars reading them would both respond.
    void drive(float steer, float throttle) {
        input().setVirtualAxis("Horizontal", steer);
        input().setVirtualAxis("Vertical", throttle);
    }

    // The position is the centre and the size is the full extent, so a box 3 high stands on the
    // ground at y = 1.5. It has no Rigidbody; a test that wants it pushed adds one.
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
            // Even indices are left, the first two are front: 0 is FL at (-0.8, -0.3, 1.3) and 3
            // is RR at (0.8, -0.3, -1.3). Tests index the wheel list by this order.
            w.position = {i % 2 == 0 ? -0.8f : 0.8f, -0.3f, i < 2 ? 1.3f : -1.3f};
            w.steered = i < 2;
            w.driven = i >= 2;
            // The visual is found by name among the car's children, so the child made below must
            // carry the same name.
            w.visual = names[i];
            GameObject& visual = GameObject::create(names[i]);
            visual.transform().setParent(&go.transform(), false);
            visual.transform().setLocalPosition(w.position);
            wheels.push_back(w);
        }
        // The controller comes after the collider, the Rigidbody and the wheel children, so what
        // it works with is in place when the wheels are set.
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
        // Both wheels sit on the centre line: index 0 in front steers, index 1 behind drives.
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
        // Rounding keeps a quotient that lands just under a whole number from losing a frame. 0.5
        // s gives 25 frames, and 0 s gives none.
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
    // Borrowed from InputSystem::install and not freed here.
    InputSystem* input_ = nullptr;
};

} // namespace enginetest
