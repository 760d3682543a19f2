// Cost of one engine fixed step of a busy physics scene (200 dynamic boxes falling onto a floor, 50
// triggers, one walking character mover), against the same scene run directly on Bullet.

#include "bench/BenchTiming.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace bench {
namespace {

// The same scene is built twice, once from engine components and once from Bullet objects, with
// matching grids, sizes and step length, so that the ratio of their times shows what the engine
// adds. Both scenes drop their boxes and take one step while being constructed, which leaves
// first-step work outside the timed loops. A raw step moves the capsule, advances the world and
// then scans the triggers, in that order. A change to a position, size or speed on one side has to
// be made on the other too, or the comparison no longer holds.
constexpr int BodyCount = 200;
constexpr int TriggerCount = 50;
// Steps between resets: the boxes land and pile up, but do not all fall asleep.
constexpr int StepsPerDrop = 100;
// Also enters the raw scene's damping formula, so both sides follow when it changes.
constexpr float Step = 0.02f;

class Walker final : public engine::Component {
public:
    // Has to be set before the first fixed step, because fixedUpdate uses it unchecked;
    // PhysicsScene does so right after adding the component.
    engine::CharacterController* mover = nullptr;
    float direction = 1;

protected:
    void fixedUpdate() override {
        if (mover->transform().position().x > 8 || mover->transform().position().x < -8) {
            direction = -direction;
        }
        // 0.05 per 0.02 s step is 2.5 units a second; the small downward part keeps the mover down
        // on the floor.
        mover->move({direction * 0.05f, -0.01f, 0});
    }
};

struct PhysicsScene {
    engine::Engine engine;
    // Must stay below the engine member, since members are initialised in declaration order and
    // the install needs a constructed engine.
    engine::PhysicsWorld& world = engine::PhysicsWorld::install(engine);
    std::vector<engine::Rigidbody*> bodies;

    PhysicsScene() {
        engine.types().add<engine::BoxCollider>("BoxCollider");
        engine.types().add<engine::Rigidbody>("Rigidbody");
        engine.types().add<engine::CharacterController>("CharacterController");
        engine.types().add<Walker>("Walker");
        auto& ground = engine::GameObject::create("Ground");
        // A floor 1 thick centred at -0.5 has its top at y = 0.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<engine::BoxCollider>().setSize({60, 1, 60});
        // No positions are set here; drop() below places the boxes.
        for (int i = 0; i < BodyCount; ++i) {
            auto& go = engine::GameObject::create("Box");
            go.addComponent<engine::BoxCollider>();
            bodies.push_back(&go.addComponent<engine::Rigidbody>());
        }
        for (int i = 0; i < TriggerCount; ++i) {
            auto& go = engine::GameObject::create("Trigger");
            // Ten to a row, 3 apart, each 2 wide, so neighbours have a gap of 1. The last one, i =
            // 49, stands at x = 12, z = 5.
            go.transform().setPosition(
                {static_cast<float>(i % 10) * 3 - 15, 1, static_cast<float>(i / 10) * 3 - 7});
            auto& c = go.addComponent<engine::BoxCollider>();
            c.setSize({2, 2, 2});
            c.setIsTrigger(true);
        }
        auto& player = engine::GameObject::create("Player");
        player.transform().setPosition({0, 1.01f, 12});
        // The right side of an assignment is evaluated first, so the controller is added before
        // the Walker that points at it.
        player.addComponent<Walker>().mover = &player.addComponent<engine::CharacterController>();
        drop();
        engine.step(Step);
    }

    // Boxes back to their starting grid at rest, as game code would place them.
    void drop() {
        for (int i = 0; i < BodyCount; ++i) {
            engine::Transform& t = bodies[static_cast<std::size_t>(i)]->transform();
            // Twenty layers of ten, 1.2 apart in height, each shifted in z in a cycle of four. Box
            // 137 goes to x = 3.5, y = 16.6, z = -1.5.
            t.setPosition({static_cast<float>(i % 10) * 1.5f - 7, 1 + static_cast<float>(i / 10) * 1.2f,
                           static_cast<float>((i / 10) % 4) * 1.5f - 3});
            t.setRotation(engine::Quaternion::identity());
            // Without clearing both velocities, a box would carry the motion of its last fall into
            // the next one.
            bodies[static_cast<std::size_t>(i)]->setVelocity({});
            bodies[static_cast<std::size_t>(i)]->setAngularVelocity({});
        }
        // Done inside the drop, which the benchmark does not time, so this cost stays out of the
        // steps.
        world.syncTransforms();
    }
};

// The same scene built and run directly on Bullet, doing what a game on the raw library does for the
// same results: a plain dispatcher and broadphase, triggers as ghost objects whose overlaps are read
// from their contact manifolds after each step, and the capsule moved by the same three sweeps (up by
// the step offset, across, down) before it.
struct RawScene {
    // The world keeps pointers to the dispatcher, broadphase, solver and configuration, so these
    // are declared before it and destroyed after it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btGhostPairCallback ghostPairs;
    // Bullet takes half extents: 30 x 0.5 x 30 is the engine scene's 60 x 1 x 60 floor.
    btBoxShape groundShape{btVector3(30, 0.5f, 30)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape triggerShape{btVector3(1, 1, 1)};
    // The height leaves out the two round caps, so the capsule is 2 tall and a centre at y = 1.01
    // leaves it 0.01 above the floor.
    btCapsuleShape moverShape{0.5f, 1.0f};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btPairCachingGhostObject>> triggers;
    btCollisionObject mover;
    float direction = 1;
    // (trigger, other) pairs touching after the last step, sorted; enters and exits seen so far.
    std::vector<std::pair<int, const btCollisionObject*>> inside;
    std::vector<std::pair<int, const btCollisionObject*>> now;
    btManifoldArray manifolds;
    long enters = 0;
    long exits = 0;
    int stepsSinceDrop = 0;

    // The ground and the triggers share this group and their mask leaves it out, so no pairs are
    // made among them; boxes and the mover still pair with both.
    static constexpr int StillGroup = btBroadphaseProxy::StaticFilter;
    static constexpr int StillMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;

    RawScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Without this callback Bullet does not fill the ghosts' own pair caches and scanTriggers
        // would find nothing. It is set before any object is added.
        world.getPairCache()->setInternalGhostPairCallback(&ghostPairs);
        ground.setCollisionShape(&groundShape);
        ground.setCollisionFlags(ground.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addCollisionObject(&ground, StillGroup, StillMask);
        btVector3 inertia(0, 0, 0);
        // Mass 1 in a unit cube gives about 1/6 on each axis; all boxes share the shape and this
        // result.
        boxShape.calculateLocalInertia(1, inertia);
        // The engine's default angular drag of 0.05 per second, as damping over 0.02 s steps.
        const float angularDamping = 1.0f - std::pow(1.0f + 0.05f * Step, -1.0f / Step);
        for (int i = 0; i < BodyCount; ++i) {
            // No motion state is given, because drop() writes the poses straight into the bodies.
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &boxShape, inertia);
            auto body = std::make_unique<btRigidBody>(info);
            body->setDamping(0, angularDamping);
            world.addRigidBody(body.get());
            bodies.push_back(std::move(body));
        }
        for (int i = 0; i < TriggerCount; ++i) {
            auto ghost = std::make_unique<btPairCachingGhostObject>();
            ghost->setCollisionShape(&triggerShape);
            // Without a contact response boxes fall through the trigger, yet contact points are
            // still produced for the scan.
            ghost->setCollisionFlags(ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                     btCollisionObject::CF_STATIC_OBJECT);
            // Bullet skips the contact test when both objects of a pair are inactive, so an always
            // active ghost keeps its contacts with sleeping boxes.
            ghost->setActivationState(DISABLE_DEACTIVATION);
            ghost->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(static_cast<float>(i % 10) * 3 - 15, 1,
                                                                   static_cast<float>(i / 10) * 3 - 7)));
            world.addCollisionObject(ghost.get(), StillGroup, StillMask);
            triggers.push_back(std::move(ghost));
        }
        mover.setCollisionShape(&moverShape);
        mover.setCollisionFlags(mover.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT |
                                btCollisionObject::CF_CHARACTER_OBJECT);
        mover.setActivationState(DISABLE_DEACTIVATION);
        mover.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.01f, 12)));
        world.addCollisionObject(&mover);
        drop();
        step();
    }
    // Shapes, bodies and ghosts are declared after the world and so destroyed before it;
    // everything is taken out first so that the world is not left with dangling pointers.
    ~RawScene() {
        world.removeCollisionObject(&mover);
        for (auto& t : triggers) {
            world.removeCollisionObject(t.get());
        }
        for (auto& b : bodies) {
            world.removeRigidBody(b.get());
        }
        world.removeCollisionObject(&ground);
    }

    void drop() {
        for (int i = 0; i < BodyCount; ++i) {
            btRigidBody& b = *bodies[static_cast<std::size_t>(i)];
            const btTransform pose(btQuaternion::getIdentity(),
                                   btVector3(static_cast<float>(i % 10) * 1.5f - 7,
                                             1 + static_cast<float>(i / 10) * 1.2f,
                                             static_cast<float>((i / 10) % 4) * 1.5f - 3));
            b.setWorldTransform(pose);
            b.setInterpolationWorldTransform(pose);
            b.setLinearVelocity(btVector3(0, 0, 0));
            b.setAngularVelocity(btVector3(0, 0, 0));
            // A box that fell asleep in the last pile would otherwise hang still at its new place.
            b.activate(true);
            // Refreshes the bounds in the broadphase at once, since the pose was changed outside a
            // step.
            world.updateSingleAabb(&b);
        }
        // Only the raw benchmark counts with this; the paired one has its own loop.
        stepsSinceDrop = 0;
    }

    // Distance the capsule can travel from `pos` along unit `dir`, up to `length`.
    float sweep(const btVector3& pos, const btVector3& dir, float length) {
        constexpr float Skin = 0.08f;
        constexpr float Gap = 0.001f;
        struct NotMe final : btCollisionWorld::ClosestConvexResultCallback {
            const btCollisionObject* self;
            explicit NotMe(const btCollisionObject* me)
                : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)), self(me) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                // The sweep starts inside the mover's own shape, so it must ignore itself, and
                // objects without contact response, the triggers, must not stop it.
                return o != self && o->hasContactResponse() &&
                       ClosestConvexResultCallback::needsCollision(proxy);
            }
        } cb(&mover);
        const btTransform from(btQuaternion::getIdentity(), pos);
        const btTransform to(btQuaternion::getIdentity(), pos + dir * (length + Skin));
        world.convexSweepTest(&moverShape, from, to, cb, 0);
        if (!cb.hasHit()) {
            return length;
        }
        // The hit fraction covers the length plus the skin, so it is scaled by both before the gap
        // comes off. For a length of 0.05 the sweep covers 0.13: a hit at 0.3 allows 0.038, while
        // one at 0.9 gives 0.116 and is cut to 0.05. The lower bound keeps a hit at the very start
        // from moving the capsule backwards.
        return std::clamp(cb.m_closestHitFraction * (length + Skin) - Gap, 0.0f, length);
    }

    void walk() {
        btVector3 pos = mover.getWorldTransform().getOrigin();
        if (pos.x() > 8 || pos.x() < -8) {
            direction = -direction;
        }
        constexpr float StepOffset = 0.3f;
        const btVector3 up(0, 1, 0);
        const btVector3 across(direction, 0, 0);
        // Rising first lets the sideways sweep pass over low obstacles. The rise may be cut short
        // by something overhead, so the actual distance is kept for the way down.
        const float risen = sweep(pos, up, StepOffset);
        pos += up * risen;
        pos += across * sweep(pos, across, 0.05f);
        // Undoes the rise and goes up to 0.01 further, matching the engine walker's downward move.
        // On the flat floor the sweep ends about 0.001 above it, because of the gap.
        pos -= up * sweep(pos, -up, risen + 0.01f);
        mover.getWorldTransform().setOrigin(pos);
        mover.setInterpolationWorldTransform(mover.getWorldTransform());
        // The capsule was moved by hand, so its bounds are updated before the world steps and
        // looks for pairs.
        world.updateSingleAabb(&mover);
    }

    // Which objects touch which trigger, from the contact points of each ghost's pairs.
    void scanTriggers() {
        now.clear();
        for (std::size_t i = 0; i < triggers.size(); ++i) {
            btPairCachingGhostObject& ghost = *triggers[i];
            btBroadphasePairArray& pairs = ghost.getOverlappingPairCache()->getOverlappingPairArray();
            for (int p = 0; p < pairs.size(); ++p) {
                // The ghost's cache only says whose bounds overlap; the algorithm holding the
                // contacts belongs to the world's pair, so that one is looked up.
                btBroadphasePair* pair =
                    world.getPairCache()->findPair(pairs[p].m_pProxy0, pairs[p].m_pProxy1);
                if (!pair || !pair->m_algorithm) {
                    continue;
                }
                // The call below appends, so manifolds from the previous pair must be cleared.
                manifolds.resize(0);
                pair->m_algorithm->getAllContactManifolds(manifolds);
                for (int m = 0; m < manifolds.size(); ++m) {
                    const btPersistentManifold& manifold = *manifolds[m];
                    // The ghost can be either body of the manifold.
                    const btCollisionObject* other =
                        manifold.getBody0() == &ghost ? manifold.getBody1() : manifold.getBody0();
                    for (int k = 0; k < manifold.getNumContacts(); ++k) {
                        // Bullet also keeps points that are close but still apart, with a positive
                        // distance. One touching point is enough, so the rest are skipped.
                        if (manifold.getContactPoint(k).getDistance() <= 0) {
                            now.emplace_back(static_cast<int>(i), other);
                            break;
                        }
                    }
                }
            }
        }
        // Both set differences need sorted input, and a pair with several touching manifolds must
        // count once.
        std::sort(now.begin(), now.end());
        now.erase(std::unique(now.begin(), now.end()), now.end());
        std::vector<std::pair<int, const btCollisionObject*>> changed;
        // Pairs present now but not before are enters, the reverse are exits. Going from {(0, A),
        // (1, B)} to {(1, B), (2, C)} adds one of each.
        std::set_difference(now.begin(), now.end(), inside.begin(), inside.end(),
                            std::back_inserter(changed));
        enters += static_cast<long>(changed.size());
        changed.clear();
        std::set_difference(inside.begin(), inside.end(), now.begin(), now.end(),
                            std::back_inserter(changed));
        exits += static_cast<long>(changed.size());
        // Swapping keeps the storage of both vectors for later steps; the old list is cleared at
        // the start of the next scan.
        std::swap(inside, now);
    }

    void step() {
        walk();
        // With zero substeps Bullet takes one step of exactly the given length and carries no
        // leftover time over.
        world.stepSimulation(Step, 0, Step);
        // Has to follow the step, which is what refreshes the contacts it reads.
        scanTriggers();
    }
};

// Each iteration plays one drop-to-drop stretch of StepsPerDrop fixed steps on the engine scene and
// on the raw scene, in alternating order, with the drops untimed. The reported time is the engine's
// for the whole stretch; engine_us and raw_us are per step, vs_raw is the engine's total over the raw
// one's.
void BM_PhysicsStep(benchmark::State& state) {
    PhysicsScene scene;
    RawScene raw;
    double engineSeconds = 0;
    double rawSeconds = 0;
    bench::AlternatingPair pair;
    for (auto _ : state) {
        // Kept apart from the running total because this iteration's own time is reported below.
        double engineBlock = 0;
        auto runEngine = [&] {
            // Called before the clock is read, so placing the boxes is not counted.
            scene.drop();
            for (int i = 0; i < StepsPerDrop; ++i) {
                const auto started = std::chrono::steady_clock::now();
                scene.engine.step(Step);
                engineBlock += bench::secondsSince(started);
            }
        };
        auto runRaw = [&] {
            raw.drop();
            for (int i = 0; i < StepsPerDrop; ++i) {
                const auto started = std::chrono::steady_clock::now();
                raw.step();
                rawSeconds += bench::secondsSince(started);
            }
        };
        pair.run(runEngine, runRaw);
        engineSeconds += engineBlock;
        // The time goes to the library by hand, so the raw scene's share of the iteration does not
        // count; this relies on UseManualTime in the registration.
        state.SetIterationTime(engineBlock);
    }
    bench::reportPerStep(state, engineSeconds, rawSeconds, static_cast<double>(state.iterations() * StepsPerDrop));
    state.counters["raw_trigger_enters"] = static_cast<double>(raw.enters);
    // An item is one box for one step, so each iteration counts 100 x 200 = 20000.
    state.SetItemsProcessed(state.iterations() * StepsPerDrop * BodyCount);
}
BENCHMARK(BM_PhysicsStep)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PhysicsStepRaw(benchmark::State& state) {
    RawScene scene;
    for (auto _ : state) {
        scene.step();
        // Here an iteration is a single step, so the scene counts the steps itself and pauses the
        // clock for each drop.
        if (++scene.stepsSinceDrop >= StepsPerDrop) {
            state.PauseTiming();
            scene.drop();
            state.ResumeTiming();
        }
    }
    // Items are box steps here as well, 200 per iteration, so the two item rates use the same
    // unit.
    state.SetItemsProcessed(state.iterations() * BodyCount);
}
BENCHMARK(BM_PhysicsStepRaw)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace bench
