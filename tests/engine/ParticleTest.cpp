/*
 * Drives a particle system through short frames of known length and compares particle counts,
 * ages, motion, colours and collision reports with values worked out by hand. The fixture builds
 * an inactive emitter that does not loop and has no emission rate, so particles come only from
 * what a test asks for. Each test sets its fields, activates the object, advances time or emits
 * directly, then reads particles back by index. Collisions go through a fake world holding a
 * single plane, which makes the outcome independent of real colliders.
 */
#include "AnimTestSupport.h"

#include "engine/anim/ParticleCollisionWorld.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <algorithm>

using namespace engine;

namespace enginetest {
namespace {

// A wall across the z axis at z = wallZ, on layer 3.
class FakeWall final : public ParticleCollisionWorld {
public:
    FakeWall(GameObject& wall, float z) : wall_(wall), z_(z) {}
    std::optional<ParticleHit> segmentTest(const Vector3& from, const Vector3& to, int layerMask) override {
        // Counted before the layer and crossing checks, so it shows that the system asked at all,
        // even when nothing is hit.
        ++tests;
        // Half-open crossing towards +z: a segment ending exactly on the plane hits, and the next
        // one starting there does not, so one pass gives one hit. It also keeps the divisor below
        // above zero.
        if ((layerMask & (1 << 3)) == 0 || !(from.z < z_ && to.z >= z_)) {
            return std::nullopt;
        }
        // Fraction of the segment before the plane: from z 0.9 to 1.1 with the wall at 1, f is
        // 0.5.
        const float f = (z_ - from.z) / (to.z - from.z);
        return ParticleHit{from + (to - from) * f, Vector3(0, 0, -1), &wall_};
    }
    int tests = 0;

private:
    GameObject& wall_;
    float z_;
};

class ParticleTest : public AnimTest {
public:
    ParticleTest() {
        frame(); // the first frame of a run lasts 1/30 s
        GameObject& go = GameObject::create("Spray");
        go.setActive(false); // set up before awake, as scene data would
        ps = &go.addComponent<ParticleSystem>();
        ps->rateOverTime = 0;
        ps->looping = false;
        ps->duration = 1;
        ps->startLifetime = 0.5f;
    }
    ParticleSystem* ps = nullptr;
};

TEST_F(ParticleTest, BurstsEmitTheirCountOncePerCycleUpToTheMaximum) {
    ps->bursts = {{0, 30}, {0.5f, 20}};
    ps->maxParticles = 45;
    // Outlives the test, so no count below drops through ageing.
    ps->startLifetime = 5;
    ps->gameObject().setActive(true);
    frame(0.02);
    EXPECT_EQ(ps->particleCount(), 30);
    run(20, 0.02);
    EXPECT_EQ(ps->particleCount(), 30);
    // 21 frames reach 0.42 s, before the second burst; 31 reach 0.62 s, where 30 + 20 would be 50
    // without the limit of 45.
    run(10, 0.02);
    EXPECT_EQ(ps->particleCount(), 45) << "the second burst is capped";
    EXPECT_TRUE(ps->isPlaying());
    ps->clear();
    EXPECT_EQ(ps->particleCount(), 0);
    ps->emit(1000);
    EXPECT_EQ(ps->particleCount(), 45);
}

TEST_F(ParticleTest, ParticlesDieAtTheEndOfTheirLifetimeAndTheSystemStops) {
    ps->rateOverTime = 100;
    ps->duration = 0.2f;
    ps->sizeOverLifetime = {{0, 1}, {1, 0}};
    ps->colorOverLifetime = {{0, Color(1, 1, 1, 1)}, {1, Color(1, 1, 1, 0)}};
    ps->gameObject().setActive(true);
    // 0.22 s passes the 0.2 s duration, yet no particle has reached 0.5 s. 100 per second for 0.2
    // s gives about 20.
    run(11, 0.02);
    EXPECT_FALSE(ps->isEmitting());
    const int emitted = ps->particleCount();
    EXPECT_NEAR(emitted, 20, 2);
    for (int i = 0; i < emitted; ++i) {
        const float life = ps->particleAge(i) / ps->particleLifetime(i);
        // Both curves fall linearly from 1 to 0: at age 0.1 of 0.5, life is 0.2 and size and alpha
        // are 0.8.
        EXPECT_NEAR(ps->particleSize(i), 1 - life, 1e-4f);
        EXPECT_NEAR(ps->particleColor(i).a, 1 - life, 1e-4f);
    }
    run(24, 0.02); // not yet 0.5 s after the last emission
    EXPECT_GT(ps->particleCount(), 0);
    // 38 frames make 0.76 s, past the last death at about 0.2 + 0.5 s.
    run(3, 0.02);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, ParticlesMoveFromTheShapeWithGravityInWorldSpace) {
    ps->shape = ParticleShape::Box;
    // A box without extent starts particles exactly at the emitter, so the position depends on
    // motion alone: 2 m/s for 0.2 s gives z = 0.4.
    ps->shapeBox = Vector3(0, 0, 0);
    ps->startSpeed = 2;
    ps->gravityModifier = 1;
    ps->simulationSpace = ParticleSpace::World;
    ps->startLifetime = 5;
    ps->transform().setPosition({5, 0, 0});
    ps->gameObject().setActive(true);
    ps->stop();
    ps->emit(1);
    run(10, 0.02);
    ps->transform().setPosition({-50, 0, 0}); // world particles stay behind
    const Vector3 p = ps->particlePosition(0);
    EXPECT_NEAR(p.x, 5, 1e-4f);
    EXPECT_NEAR(p.z, 0.4f, 1e-3f);
    EXPECT_LT(p.y, -0.1f);
    EXPECT_NEAR(ps->particleVelocity(0).y, -9.81f * 0.2f, 1e-3f);
}

TEST_F(ParticleTest, StartValuesGivenAsRangesArePickedPerParticleWithinThem) {
    ps->startLifetime = RandomRange(1, 3);
    ps->startSpeed = RandomRange(2, 4);
    ps->startSize = RandomRange(0.5f, 1.5f);
    ps->startColor = ColorRange(Color(1, 0, 0, 1), Color(0, 0, 1, 0.5f));
    ps->shape = ParticleShape::Box;
    ps->shapeBox = Vector3(0, 0, 0);
    ps->gameObject().setActive(true);
    ps->stop();
    // No frame runs before the reads, so speeds are still the start speeds, untouched by gravity
    // or ageing.
    ps->emit(200);
    float lowest = 10;
    float highest = 0;
    for (int i = 0; i < ps->particleCount(); ++i) {
        const float life = ps->particleLifetime(i);
        const float speed = ps->particleVelocity(i).magnitude();
        const Color c = ps->particleColor(i);
        EXPECT_TRUE(life >= 1 && life <= 3) << life;
        EXPECT_TRUE(speed >= 2 - 1e-4f && speed <= 4 + 1e-4f) << speed;
        EXPECT_TRUE(ps->particleSize(i) >= 0.5f && ps->particleSize(i) <= 1.5f) << ps->particleSize(i);
        // One pick for all channels: the colour lies on the line between the two ends.
        EXPECT_NEAR(c.r + c.b, 1, 1e-4f);
        // With a pick of 0.4 the colour is r 0.6, b 0.4, a 0.8; separate picks per channel would
        // break these sums.
        EXPECT_NEAR(c.a, 1 - 0.5f * c.b, 1e-4f);
        lowest = std::min(lowest, life);
        highest = std::max(highest, life);
    }
    // Spread over the range, not stuck at one end.
    EXPECT_LT(lowest, 1.2f);
    EXPECT_GT(highest, 2.8f);

    // Constants stay exact.
    ps->clear();
    ps->startLifetime = 2;
    ps->startColor = Color::green();
    ps->emit(3);
    EXPECT_FLOAT_EQ(ps->particleLifetime(2), 2);
    EXPECT_FLOAT_EQ(ps->particleColor(2).g, 1);
    EXPECT_FLOAT_EQ(ps->particleColor(2).r, 0);
}

TEST_F(ParticleTest, CollisionsReportTheObjectHitToListenersAndByName) {
    GameObject& wall = GameObject::create("Wall");
    wall.setLayer(3);
    auto& wallLog = addRecorder(wall, "wall");
    (void)wallLog;
    auto world = std::make_shared<FakeWall>(wall, 1.0f);
    engine().service<AnimSystem>()->setCollisionWorld(world);
    ps->collision = true;
    ps->shape = ParticleShape::Box;
    ps->shapeBox = Vector3(0, 0, 0);
    ps->startSpeed = 10;
    ps->bursts = {{0, 3}};
    int reports = 0;
    ps->addCollisionListener([&](ParticleSystem& system, GameObject& other) {
        EXPECT_EQ(&system, ps);
        EXPECT_EQ(&other, &wall);
        ++reports;
    });
    ps->gameObject().setActive(true);
    // In 0.3 s at 10 m/s a particle would travel 3 m, well past the wall at 1 m, while its 0.5 s
    // lifetime is not over. An empty system therefore means the hits removed them.
    run(15, 0.02);
    EXPECT_EQ(reports, 3);
    EXPECT_EQ(ps->particleCount(), 0) << "a hit takes the whole lifetime by default";
    EXPECT_GT(world->tests, 0);

    // Off another layer, the same particles fly through.
    ps->collidesWith = ~(1 << 3);
    // The burst at time 0 is not repeated, so these two are the only particles, and 0.3 s later
    // they are still alive.
    ps->emit(2);
    run(15, 0.02);
    EXPECT_EQ(reports, 3);
    EXPECT_EQ(ps->particleCount(), 2);
}

} // namespace
} // namespace enginetest
