// Particles collide with what the physics world holds, but not with triggers.

#include "engine/modules/PhysicsParticleWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

namespace {

// Sends segments through a trigger and a solid wall in one physics world and checks that particles
// meet just the wall, and then only if the segment reaches it and the mask includes its layer.
TEST(PhysicsParticleWorld, SegmentsHitSolidCollidersOnTheirLayersOnly) {
    engine::Engine engine;
    engine::registerPhysicsTypes(engine.types());
    engine::PhysicsWorld::install(engine);
    engine::GameObject& wall = engine::GameObject::create("Wall");
    wall.transform().setPosition({0, 0, 5});
    wall.addComponent<engine::BoxCollider>();
    engine::GameObject& zone = engine::GameObject::create("Zone");
    zone.transform().setPosition({0, 0, 2});
    zone.addComponent<engine::BoxCollider>().setIsTrigger(true);
    engine.step(1.0 / 30);

    engine::PhysicsParticleWorld world;
    const auto hit = world.segmentTest({0, 0, 0}, {0, 0, 10}, -1);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &wall);
    // The unit wall around z = 5 has its near face at 4.5, with the normal facing back along the
    // segment.
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    EXPECT_FALSE(world.segmentTest({0, 0, 0}, {0, 0, 4}, -1)) << "the segment ends before the wall";
    // `~1` clears bit 0 and keeps the other layers.
    EXPECT_FALSE(world.segmentTest({0, 0, 0}, {0, 0, 10}, ~1)) << "the wall's layer 0 is masked out";
}

} // namespace
