// Cost of one engine fixed step with 50 raycast cars driving circles on a ground plane, against 50
// btRaycastVehicles with the same chassis, wheels and inputs stepped directly on Bullet. The raw
// cars get the same steering, speed taper and grip limit; the engine's cars also pay for their input
// reading, anti-roll bars, resistance forces, wheel visuals and the engine's frame. Both cast their
// wheel rays with the same raycaster: Bullet's stock one would hit the chassis the rays start in.

#include "bench/BenchTiming.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/VehicleRaycaster.h"
#include "engine/vehicles/VehicleTypes.h"

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace bench {
namespace {

// Both sides build this many cars from slot() and wheels(), so a change to the layout or the
// wheels reaches the engine and raw cars alike.
constexpr int CarCount = 50;
constexpr float Step = 0.02f;
// At 0.02 s a step, a block is one simulated second.
constexpr int StepsPerBlock = 50;
constexpr float Spacing = 60;
// Low enough that every car keeps to its own circle (about 40 m across) and none collide.
constexpr float MaxSpeed = 40;
constexpr float Mass = 1200;
constexpr float Steer = 0.3f;
constexpr float Throttle = 0.7f;

// Lays the cars out in 5 rows of 10, centred on the origin: car 0 starts at (-270, 0.7, -120) and
// car 49 at (270, 0.7, 120), inside the 800 by 500 ground.
engine::Vector3 slot(int i) {
    return {static_cast<float>(i % 10) * Spacing - 270, 0.7f, static_cast<float>(i / 10) * Spacing - 120};
}

std::vector<engine::VehicleWheel> wheels() {
    std::vector<engine::VehicleWheel> out;
    // Wheels 0 and 1 are the steered front pair, 2 and 3 the driven rear pair. RawCars::step picks
    // wheels by these indices, so the order must stay.
    for (int i = 0; i < 4; ++i) {
        engine::VehicleWheel w;
        w.position = {i % 2 == 0 ? -0.8f : 0.8f, -0.3f, i < 2 ? 1.3f : -1.3f};
        w.steered = i < 2;
        w.driven = i >= 2;
        out.push_back(w);
    }
    return out;
}

struct CarScene {
    // The engine has to be declared first, since the initializers of world and input below install
    // themselves into it.
    engine::Engine engine;
    engine::PhysicsWorld& world = engine::PhysicsWorld::install(engine);
    engine::InputSystem& input = engine::InputSystem::install(engine);
    std::vector<engine::CarController*> cars;

    CarScene() {
        engine::registerVehicleTypes(engine.types());
        engine.types().add<engine::BoxCollider>("BoxCollider");
        engine.types().add<engine::Rigidbody>("Rigidbody");
        auto& ground = engine::GameObject::create("Ground");
        // The box is 1 thick, so its centre at -0.5 puts the top surface at height 0, as in
        // RawCars.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<engine::BoxCollider>().setSize({800, 1, 500});
        for (int i = 0; i < CarCount; ++i) {
            auto& go = engine::GameObject::create("Car");
            go.transform().setPosition(slot(i));
            go.addComponent<engine::BoxCollider>().setSize({1.8f, 0.6f, 4.2f});
            go.addComponent<engine::Rigidbody>().setMass(Mass);
            auto& car = go.addComponent<engine::CarController>();
            car.setWheels(wheels());
            car.setMaxSpeed(MaxSpeed);
            cars.push_back(&car);
        }
        input.setVirtualAxis("Horizontal", Steer);
        input.setVirtualAxis("Vertical", Throttle);
        // Two simulated seconds let the cars settle on their suspension and pick up speed before
        // timing. RawCars runs the same 100 steps.
        for (int i = 0; i < 100; ++i) {
            engine.step(Step);
        }
    }
};

// The same cars on Bullet alone, with the inputs turned into forces the same way.
struct RawCars {
    // Bullet keeps plain pointers between these objects and owns none of them. Members are
    // destroyed in reverse order, so each must stay declared after whatever it points to.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(400, 0.5f, 250)};
    // Bullet takes half extents: 0.9, 0.3 and 2.1 match the engine's 1.8 by 0.6 by 4.2 box.
    btBoxShape chassisShape{btVector3(0.9f, 0.3f, 2.1f)};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<engine::VehicleRaycaster>> raycasters;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    std::vector<float> steering;

    RawCars() {
        world.setGravity(btVector3(0, -9.81f, 0));
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addCollisionObject(&ground);
        btVector3 inertia;
        chassisShape.calculateLocalInertia(Mass, inertia);
        btRaycastVehicle::btVehicleTuning tuning;
        for (int i = 0; i < CarCount; ++i) {
            const engine::Vector3 p = slot(i);
            btRigidBody::btRigidBodyConstructionInfo info(Mass, nullptr, &chassisShape, inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            auto body = std::make_unique<btRigidBody>(info);
            // Without this Bullet may put a slow body to sleep, and a sleeping car would make the
            // raw side look cheaper.
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body.get());
            raycasters.push_back(std::make_unique<engine::VehicleRaycaster>(world, *body));
            auto vehicle = std::make_unique<btRaycastVehicle>(tuning, body.get(), raycasters.back().get());
            // Right is x, up is y and forward is z, which is why step() reads forward speed from
            // basis column 2.
            vehicle->setCoordinateSystem(0, 1, 2);
            for (const engine::VehicleWheel& w : wheels()) {
                // The suspension ray starts one rest length above the wheel position and points
                // down, so at rest length the wheel centre sits exactly at w.position.
                btWheelInfo& wi = vehicle->addWheel(
                    btVector3(w.position.x, w.position.y + w.suspensionRestLength, w.position.z),
                    btVector3(0, -1, 0), btVector3(-1, 0, 0), w.suspensionRestLength, w.radius, tuning,
                    w.steered);
                wi.m_suspensionStiffness = w.suspensionStiffness;
                // Bullet wants damping scaled by the root of the stiffness: a stiffness of 25
                // would multiply the coefficient by 5. Rebound is damped 1.3 times as hard as
                // compression.
                wi.m_wheelsDampingCompression = w.suspensionDamping * std::sqrt(w.suspensionStiffness);
                wi.m_wheelsDampingRelaxation = w.suspensionDamping * 1.3f * std::sqrt(w.suspensionStiffness);
                wi.m_frictionSlip = w.friction;
                wi.m_rollInfluence = 0.1f;
                wi.m_maxSuspensionForce = Mass * 9.81f * 10;
            }
            // As an action, the vehicle is updated inside stepSimulation, so step() has to set
            // steering and drive before that call.
            world.addAction(vehicle.get());
            bodies.push_back(std::move(body));
            vehicles.push_back(std::move(vehicle));
            steering.push_back(0);
        }
        for (int i = 0; i < 100; ++i) {
            step();
        }
    }
    // The vehicles and bodies are destroyed before the world, whose own destructor still visits
    // registered collision objects. Everything is therefore unregistered here first.
    ~RawCars() {
        for (auto& v : vehicles) {
            world.removeAction(v.get());
        }
        for (auto& b : bodies) {
            world.removeRigidBody(b.get());
        }
        world.removeCollisionObject(&ground);
    }

    void step() {
        const engine::CarController defaults;
        for (std::size_t i = 0; i < vehicles.size(); ++i) {
            btRaycastVehicle& v = *vehicles[i];
            // Velocity along the car's forward axis, converted from m/s to km/h; it is negative
            // when the car rolls backwards.
            const float kmh =
                bodies[i]->getLinearVelocity().dot(bodies[i]->getWorldTransform().getBasis().getColumn(2)) *
                3.6f;
            // The steering limit slides from the default maximum towards 8 degrees at 120 km/h and
            // stays there above it. With a maximum of 30, a car at 40 km/h would be a third of the
            // way, at about 22.7.
            const float limit = defaults.maxSteerAngle() +
                                (8 - defaults.maxSteerAngle()) * std::min(std::fabs(kmh) / 120, 1.0f);
            // The angle, in degrees, grows by at most 2.4 a step, but follows a shrinking limit
            // down at once.
            steering[i] = std::min(steering[i] + 120 * Step, Steer * limit);
            // Drive is full up to 36.8 km/h and fades to nothing at 40; at 38.4 the factor is 0.5.
            const float taper = std::clamp((MaxSpeed - kmh) / (MaxSpeed * 0.08f), 0.0f, 1.0f);
            for (int w = 0; w < 4; ++w) {
                v.setSteeringValue(w < 2 ? steering[i] * 3.14159265f / 180 : 0, w);
                const btWheelInfo& info = v.getWheelInfo(w);
                // The contact and suspension force come from the previous step's update. A wheel
                // in the air has no grip and so gets no drive.
                const float grip = info.m_raycastInfo.m_isInContact
                                       ? info.m_wheelsSuspensionForce * info.m_frictionSlip
                                       : 0.0f;
                // At full taper this is 0.7 * 1500 / 0.7 = 1500 for each rear wheel, before the
                // grip cap.
                v.applyEngineForce(w >= 2 ? std::min(Throttle * taper * 1500 / (0.35f * 2), grip) : 0, w);
                v.setBrake(0, w);
            }
        }
        // With zero substeps Bullet advances by exactly the given time in a single step, with no
        // accumulator or interpolation, so one call is one fixed step.
        world.stepSimulation(Step, 0, Step);
    }
};

// Each iteration runs StepsPerBlock fixed steps on the engine scene and on the raw cars, in
// alternating order. The reported time is the engine's; engine_us and raw_us are per step, vs_raw is
// the engine's total over the raw one's.
void BM_Vehicles(benchmark::State& state) {
    CarScene scene;
    RawCars raw;
    double engineSeconds = 0;
    double rawSeconds = 0;
    bench::AlternatingPair pair;
    for (auto _ : state) {
        // Starts from zero in each iteration because it is that iteration's reported time;
        // engineSeconds gathers the blocks for the ratio, while rawSeconds is added to directly.
        double block = 0;
        auto runEngine = [&] {
            for (int i = 0; i < StepsPerBlock; ++i) {
                const auto started = std::chrono::steady_clock::now();
                scene.engine.step(Step);
                block += secondsSince(started);
            }
        };
        auto runRaw = [&] {
            for (int i = 0; i < StepsPerBlock; ++i) {
                const auto started = std::chrono::steady_clock::now();
                raw.step();
                rawSeconds += secondsSince(started);
            }
        };
        pair.run(runEngine, runRaw);
        engineSeconds += block;
        state.SetIterationTime(block);
    }
    bench::reportPerStep(state, engineSeconds, rawSeconds, static_cast<double>(state.iterations() * StepsPerBlock));
    // This and raw_moving show whether the two sides did comparable work: a count below 50 means
    // some cars were at 10 km/h or less when the run ended.
    state.counters["cars_moving"] = [&] {
        int moving = 0;
        for (const engine::CarController* c : scene.cars) {
            moving += std::fabs(c->speed()) > 10 ? 1 : 0;
        }
        return static_cast<double>(moving);
    }();
    state.counters["raw_moving"] = [&] {
        int moving = 0;
        for (const auto& b : raw.bodies) {
            // Length times 3.6 gives km/h in whatever direction the body moves, unlike the forward
            // speed used in step().
            moving += b->getLinearVelocity().length() * 3.6f > 10 ? 1 : 0;
        }
        return static_cast<double>(moving);
    }();
    // An item is one car advanced by one step, so an iteration counts 50 * 50 = 2,500.
    state.SetItemsProcessed(state.iterations() * StepsPerBlock * CarCount);
}
BENCHMARK(BM_Vehicles)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_VehiclesRaw(benchmark::State& state) {
    RawCars raw;
    for (auto _ : state) {
        // An iteration here is a single step, not a block, so its time compares with raw_us rather
        // than with the BM_Vehicles time.
        raw.step();
    }
    state.SetItemsProcessed(state.iterations() * CarCount);
}
BENCHMARK(BM_VehiclesRaw)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace bench
